#include "gui/pages/memory/NVRAM2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{520, 300};
constexpr int kEditWidth = 44;

}  // namespace

TFNVRAM2::TFNVRAM2(AppContext& ctx, QWidget* parent) : TerminalPage(ctx, "FNVRAM2", UDil::sNvram, {}, parent) {
    const ProjectGlobals& g = ctx_.g;

    auto* box = new QGroupBox(QStringLiteral("NVRAM "), this);
    box->setObjectName("GBNVRAM");
    auto* grid = new QGridLayout(box);
    // One to three decimal digits; whether the number fits a byte is checked when writing.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,3}")), box);
    // Label and edit of byte i share column i, and the same i indexes txtNVRAM_. Reading and
    // writing rely on this order.
    for (std::size_t i = 0; i < kNvramBytes; ++i) {
        const int column = static_cast<int>(i);
        grid->addWidget(namedLabel(qPrintable(QStringLiteral("lblNVRAM%1").arg(column)), QString::number(column), box),
                        0, column, Qt::AlignHCenter);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("txtNVRAM%1").arg(column));
        // The edits share one validator, owned by the group box. It lets 256 or 999 through, and
        // text() also returns an empty edit, so the write can receive both.
        edit->setValidator(digits);
        edit->setMaxLength(3);
        edit->setFixedWidth(kEditWidth);
        edit->setAlignment(Qt::AlignRight);
        grid->addWidget(edit, 1, column);
        txtNVRAM_[i] = edit;
    }
    auto* buttons = new QHBoxLayout;
    // Each call adds its button to the right of the last, so the order of the calls below is the
    // order on screen.
    const auto button = [&](const char* name, const TextPair& text) {
        QPushButton* b = namedButton(name, qtext(g, text), box);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* read = button("btnNVRAMoku", UDil::sNvramRead);
    QPushButton* write = button("btnNVRAMyaz", UDil::sWrite);
    QPushButton* clear = button("btnClear", UDil::sNvramClear);
    buttons->addStretch(1);
    // The button row spans the columns of all bytes; in a single cell it would stretch that byte's
    // column.
    grid->addLayout(buttons, 2, 0, 1, static_cast<int>(kNvramBytes));
    body()->addWidget(box);
    body()->addStretch(1);

    connect(read, &QPushButton::clicked, this, &TFNVRAM2::btnNVRAMokuClick);
    connect(write, &QPushButton::clicked, this, &TFNVRAM2::btnNVRAMyazClick);
    connect(clear, &QPushButton::clicked, this, &TFNVRAM2::btnClearClick);
    resize(kPageSize);
}

void TFNVRAM2::btnNVRAMokuClick() {
    btnClearClick();
    runOnTerminal([&](UiHooks& ui) {
        const NvramReadOutcome read = readNvramBytes(ctx_.operation(ui), address());
        if (read.result == kResultOk)
            inWindow([&] {
                for (std::size_t i = 0; i < kNvramBytes; ++i) txtNVRAM_[i]->setText(QString::number(read.bytes[i]));
            });
        return true;
    });
}

void TFNVRAM2::btnNVRAMyazClick() {
    NvramEdits edits;
    for (std::size_t i = 0; i < kNvramBytes; ++i) edits[i] = txtNVRAM_[i]->text().toStdString();
    runOnTerminal([&](UiHooks& ui) {
        writeNvramEdits(ctx_.operation(ui), address(), edits);
        return true;
    });
}

void TFNVRAM2::btnClearClick() {
    for (QLineEdit* edit : txtNVRAM_) edit->clear();
}

}  // namespace zet
