/*
 * Builds a row of round indicator lamps and repaints single lamps through their style sheets. The
 * returned grid has no parent yet, so the caller must put it into a layout, while the labels
 * already belong to `parent`.
 */
#include "gui/shell/InputLamps.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>

#include "gui/shell/NamedWidgets.h"

namespace zet {

QGridLayout* makeInputLampRow(QWidget* parent, InputLampRow& lamps) {
    auto* row = new QGridLayout;
    // Counts down to 1, so the unsigned counter never wraps: lamp 5 lands in column 0 and slot 4,
    // lamp 1 in column 4 and slot 0.
    for (std::size_t lamp = kInputLamps; lamp >= 1; --lamp) {
        const int column = static_cast<int>(kInputLamps - lamp);
        const QByteArray numberName = "lblDI" + QByteArray::number(static_cast<int>(lamp));
        auto* number = namedLabel(numberName.constData(), QString::number(lamp), parent);
        number->setAlignment(Qt::AlignCenter);
        auto* shape = plainLabel(parent);
        shape->setObjectName(QStringLiteral("ShapeDI%1").arg(lamp));
        shape->setFixedSize(kLampSize, kLampSize);
        paintLamp(shape, false);
        row->addWidget(number, 0, column, Qt::AlignCenter);
        row->addWidget(shape, 1, column, Qt::AlignCenter);
        lamps[lamp - 1] = shape;
    }
    return row;
}

void paintLamp(QLabel* lamp, bool lit) {
    lamp->setProperty("lit", lit);
    const QString colour = lit ? QStringLiteral("red") : lamp->palette().color(QPalette::Button).name();
    // A radius of half the side, 9 of 18 pixels, turns the square label into a circle.
    lamp->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black; border-radius: %2px;")
                            .arg(colour)
                            .arg(kLampSize / 2));
}

}  // namespace zet
