#include "gui/shell/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

namespace zet {

namespace {

QString sizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

QString describe(const QWidget& widget, const QString& text) {
    const QString name = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                       : widget.objectName();
    // One line a problem, however many lines the text has.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QStringLiteral("%1 \"%2\"").arg(name, shown);
}

QString problem(const QWidget& widget, const QString& text, QSize needed, QSize has) {
    return describe(widget, text) + " needs " + sizeText(needed) + ", has " + sizeText(has);
}

bool isRichText(const QLabel& label) {
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The size of the label's text on one line per line break, as the label lays it out.
QSize unwrappedTextSize(const QLabel& label) {
    if (isRichText(label)) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        // The label draws its rich text without the document's margin.
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        return {static_cast<int>(std::ceil(document.idealWidth())),
                static_cast<int>(std::ceil(document.size().height()))};
    }
    // A label with a buddy shows '&' as an underline, taking no room.
    const int flags = Qt::TextExpandTabs | (label.buddy() ? Qt::TextShowMnemonic : 0);
    return QFontMetrics(label.font()).size(flags, label.text());
}

// The room for the text: the contents less the margin on each side and the indent on the side
// the text is aligned to.
QSize textRoom(const QLabel& label) {
    int indent = label.indent();
    // A label without an indent of its own keeps half an 'x' from its frame, when it has one.
    if (indent < 0)
        indent = label.frameWidth() > 0 ? QFontMetrics(label.font()).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const Qt::Alignment align = label.alignment();
    const int across = (align & (Qt::AlignLeft | Qt::AlignRight)) ? indent : 0;
    const int down = (align & (Qt::AlignTop | Qt::AlignBottom)) ? indent : 0;
    const QSize contents = label.contentsRect().size();
    return {contents.width() - 2 * label.margin() - across, contents.height() - 2 * label.margin() - down};
}

void checkLabel(const QLabel& label, QStringList& problems) {
    if (label.text().isEmpty()) return;
    if (label.wordWrap()) {
        // Wrapping turns a lack of width into a lack of height.
        const int needed = label.heightForWidth(label.width());
        if (needed > label.height())
            problems << problem(label, label.text(), {label.width(), needed}, label.size());
        return;
    }
    const QSize needed = unwrappedTextSize(label);
    const QSize room = textRoom(label);
    if (needed.width() > room.width() || needed.height() > room.height())
        problems << problem(label, label.text(), needed, room);
}

// Check boxes and radio buttons are as wide as their indicator, spacing and text, nothing more.
void checkIndicatorButton(const QAbstractButton& button, QStringList& problems) {
    const int needed = button.sizeHint().width();
    if (needed > button.width())
        problems << problem(button, button.text(), {needed, button.height()}, button.size());
}

// A push button's sizeHint asks for a style's minimum width too, which a small button need not
// have: only the text, its icon and the frame's margins must fit.
void checkPushButton(const QPushButton& button, QStringList& problems) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const QStyle& style = *button.style();
    int needed = QFontMetrics(button.font()).size(Qt::TextShowMnemonic, button.text()).width() +
                 style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    if (!button.icon().isNull()) needed += button.iconSize().width() + 4;
    if (button.menu()) needed += style.pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button);
    if (needed > button.width())
        problems << problem(button, button.text(), {needed, button.height()}, button.size());
}

// The style places the title's rectangle as wide as the title: past the box's edge it is cut.
void checkGroupBoxTitle(const QGroupBox& box, QStringList& problems) {
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QStyle& style = *box.style();
    QRect title = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    if (box.isCheckable())
        title |= style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, &box);
    if (title.left() < 0 || title.right() >= box.width())
        problems << problem(box, box.title(), {title.right() + 1 + qMax(0, -title.left()), title.height()},
                            box.size());
}

// A field the user types into scrolls its text; a read-only one shows a value, and a value with its
// first digit cut off reads as another.
void checkReadOnlyField(const QLineEdit& field, QStringList& problems) {
    // The line edit keeps this much clear of its contents' edges, on each side.
    constexpr int kFieldMargin = 2;
    const QStyle& style = *field.style();
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame() ? style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QRect contents = style.subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    const int room = contents.width() - margins.left() - margins.right() - 2 * kFieldMargin;
    const int needed = QFontMetrics(field.font()).horizontalAdvance(field.displayText());
    if (needed > room)
        problems << problem(field, field.displayText(), {needed, contents.height()}, {room, contents.height()});
}

void checkWidget(const QWidget& widget, QStringList& problems) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        checkLabel(*label, problems);
    } else if (const auto* push = qobject_cast<const QPushButton*>(&widget)) {
        if (!push->text().isEmpty()) checkPushButton(*push, problems);
    } else if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget)) {
        const auto& button = static_cast<const QAbstractButton&>(widget);
        if (!button.text().isEmpty()) checkIndicatorButton(button, problems);
    } else if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        if (!box->title().isEmpty()) checkGroupBoxTitle(*box, problems);
    } else if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        if (field->isReadOnly() && !field->text().isEmpty()) checkReadOnlyField(*field, problems);
    }
}

}  // namespace

QStringList TextFitProblems(const QWidget& window) {
    QStringList problems;
    checkWidget(window, problems);
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisibleTo(&window)) checkWidget(*widget, problems);
    }
    return problems;
}

}  // namespace zet
