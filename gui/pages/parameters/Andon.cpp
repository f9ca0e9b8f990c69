#include "gui/pages/parameters/Andon.h"

#include <map>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/pages/parameters/AndonParametreOku.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/InputLamps.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{1100, 620};
constexpr int kSpinWidth = 72;
constexpr int kTimeoutWidth = 80;
// The lamp grid: the column caption row, a row per function (or output bit), the buzzer row.
constexpr int kHeaderRow = 0;

// The default way to show the read-back dialog; it returns once the dialog is closed.
void showModal(QDialog& dialog) { dialog.exec(); }

// Where a lamp or a box sits in the grid: row 1..8 (function or bit), column 1..20 (machine).
struct Cell {
    int row;
    int column;
};

// The buzzer row follows the last output row: with 8 outputs per machine it is row 9.
int buzzerRow(AndonVariant variant) { return andonOutputsPerMachine(variant) + 1; }

// Zet marks a buzzer lamp by function 0 and keeps the machine as its column, so function 3 of
// machine 5 sits in row 3, column 5. Seri marks it by machine 0, and the function then becomes the
// column: machine 0 with function 2 lands on the buzzer row in column 2.
Cell lampCell(AndonVariant variant, int lamp) {
    const AndonLampRole role = andonLampRole(variant, lamp);
    if (variant == AndonVariant::Zet) return {role.function == 0 ? buzzerRow(variant) : role.function, role.machine};
    // Seri: the buzzer byte's bits on the buzzer row, a machine's bits down its column.
    if (role.machine == 0) return {buzzerRow(variant), role.function};
    return {role.function, role.machine};
}

// Bits and bytes count from 0 and the grid from 1, because row 0 and column 0 hold the captions.
// Byte 4, bit 2 therefore lands in row 3, column 5.
Cell boxCell(AndonVariant variant, int box) {
    const AndonOutputBit bit = andonOutputBit(variant, box);
    return {bit.bit + 1, bit.byte + 1};
}

// The question and messages of the serial-number search, with the address tried on the button. The
// search runs on the line's thread; the button's caption is set on the window's.
class ButtonCaptionUi final : public ForwardingUi {
public:
    ButtonCaptionUi(UiHooks& inner, QPushButton* button) : ForwardingUi(inner), button_(button) {}
    void status(const std::string& text) override {
        inWindow([&] { button_->setText(qs(text)); });
    }

private:
    // Borrowed from the page, which has to keep it alive for the whole search.
    QPushButton* button_;
};

}  // namespace

AndonPage::AndonPage(AppContext& ctx, AndonVariant variant, const char* formName, QWidget* parent)
    // The toolbar's Dur stops the serial-number search, which may try every address of the line.
    : TerminalPage(ctx, formName, UDil::sAndonCaption, {{"aDur", UDil::sStop}}, parent,
                   StatusPolling{variant == AndonVariant::Zet ? kAndonZetTickMs : kAndonSeriTickMs, 0}),
      watcher_(ctx.port, variant, ctx.andon),
      outputs_(variant),
      showDialog_(showModal) {
    setStopAction(toolAction("aDur"));

    auto* top = new QHBoxLayout;
    top->addWidget(makeAddressGroup());
    top->addWidget(makeParameterGroup(), 1);
    body()->addLayout(top);
    body()->addWidget(makeLampGrid(), 1);
    resize(kPageSize);
    // No tick runs while the page identifies its terminal as it opens: the first comes an interval later.
    auto* timer = findChild<QTimer*>(QStringLiteral("Timer1"));
    timer->stop();
    refreshAddress();
    timer->start();
}

QWidget* AndonPage::makeAddressGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = new QGroupBox(qtext(g, UDil::sAndonAddressGroup), this);
    box->setObjectName("GBZETAdresAyari");
    auto* column = new QVBoxLayout(box);
    column->addWidget(plainLabel(qtext(g, UDil::sAndonNewAddress), box));
    AndonAdres_ = new ClampingSpinBox(1, kHighestAddress, 1, box);
    AndonAdres_->setObjectName("AndonAdres");
    AndonAdres_->setFixedWidth(kSpinWidth);
    column->addWidget(AndonAdres_);
    column->addWidget(plainLabel(qtext(g, UDil::sAndonSerialNo), box));
    txtSeriNo_ = new QLineEdit(box);
    txtSeriNo_->setObjectName("txtSeriNo");
    txtSeriNo_->setMaxLength(static_cast<int>(kAndonSerialLength));
    column->addWidget(txtSeriNo_);
    const auto button = [&](const char* name, const TextPair& text) {
        QPushButton* b = namedButton(name, qtext(g, text), box);
        column->addWidget(b);
        return b;
    };
    QPushButton* direct = button("btnSetAdres", UDil::sAndonSetAddress);
    QPushButton* random = button("btnSetAdresRandom", UDil::sAndonSetRandomAddress);
    btnsetAdresSeriNo_ = button("btnsetAdresSeriNo", UDil::sAndonSetAddressBySerial);
    // How the last address button ended; it wraps rather than widen the window.
    lblAdresSonuc_ = namedLabel("lblAdresSonuc", QString(), box);
    lblAdresSonuc_->setWordWrap(true);
    lblAdresSonuc_->setMaximumWidth(AndonAdres_->sizeHint().width() * 3);
    column->addWidget(lblAdresSonuc_);
    column->addStretch(1);

    lockWhileRunning(AndonAdres_);
    lockWhileRunning(txtSeriNo_);
    connect(AndonAdres_, &QSpinBox::valueChanged, this, [this] { refreshAddress(); });
    connect(direct, &QPushButton::clicked, this, [this] { btnSetAdresClick(AndonAddressMode::Direct); });
    connect(random, &QPushButton::clicked, this, [this] { btnSetAdresClick(AndonAddressMode::Random); });
    connect(btnsetAdresSeriNo_, &QPushButton::clicked, this, &AndonPage::btnsetAdresSeriNoClick);
    return box;
}

QWidget* AndonPage::makeParameterGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = new QGroupBox(qtext(g, UDil::sAndonParametersGroup), this);
    box->setObjectName("GBAndonParameters");
    auto* grid = new QGridLayout(box);
    grid->addWidget(plainLabel(qtext(g, UDil::sAndonMelody), box), 1, 0);
    grid->addWidget(plainLabel(qtext(g, UDil::sAndonTimeOut), box), 2, 0);
    QStringList melodyItems;
    for (int m = 0; m <= kAndonHighestMelody; ++m) melodyItems << QString::number(m);
    for (int f = 1; f <= kAndonFunctions; ++f) {
        grid->addWidget(plainLabel(QStringLiteral("Andon Function %1").arg(f), box), 0, f, Qt::AlignHCenter);
        auto* melody = new QComboBox(box);
        melody->setObjectName(QStringLiteral("melodi%1").arg(f));
        melody->setEditable(true);
        melody->addItems(melodyItems);
        melody->setCurrentIndex(f);
        grid->addWidget(melody, 1, f);
        melodies_.push_back(melody);
        auto* timeout = new ClampingSpinBox(1, f == 1 ? kAndonLongestFirstTimeout : kAndonLongestTimeout, 300, box);
        timeout->setObjectName(QStringLiteral("TimeOut%1").arg(f));
        timeout->setFixedWidth(kTimeoutWidth);
        grid->addWidget(timeout, 2, f);
        timeouts_.push_back(timeout);
    }
    const auto millisecondsRow = [&](int row, const TextPair& caption, const char* name) {
        grid->addWidget(plainLabel(qtext(g, caption), box), row, 0, 1, 3);
        auto* spin = new ClampingSpinBox(1, kAndonLongestMs, 1000, box);
        spin->setObjectName(name);
        spin->setFixedWidth(kTimeoutWidth);
        grid->addWidget(spin, row, 3);
        return spin;
    };
    MelodiSure_ = millisecondsRow(3, UDil::sAndonMelodyTime, "MelodiSure");
    yansonsure_ = millisecondsRow(4, UDil::sAndonFlipFlopTime, "yansonsure");
    QPushButton* set = namedButton("btnparametreAyarla", qtext(g, UDil::sAndonSetParameters), box);
    grid->addWidget(set, 3, 5, 1, 3);
    connect(set, &QPushButton::clicked, this, &AndonPage::btnparametreAyarlaClick);
    auto* aPrmOku = new QAction(qtext(g, UDil::sAndonReadParameters), box);
    aPrmOku->setObjectName("aPrmOku");
    auto* read = new QToolButton(box);
    read->setDefaultAction(aPrmOku);
    read->setToolButtonStyle(Qt::ToolButtonTextOnly);
    read->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(read, 4, 5, 1, 3);
    lblParametreSonuc_ = namedLabel("lblParametreSonuc", QString(), box);
    grid->addWidget(lblParametreSonuc_, 5, 0, 1, kAndonFunctions + 1);
    lockWhileRunning(read);
    connect(aPrmOku, &QAction::triggered, this, &AndonPage::aPrmOkuExecute);
    return box;
}

QWidget* AndonPage::makeLampGrid() {
    const AndonVariant v = variant();
    auto* box = new QGroupBox(this);
    box->setObjectName("GBLamps");
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);
    grid->addWidget(plainLabel(qtext(ctx_.g, UDil::sAndonMachine), box), kHeaderRow, 0);
    for (int m = 1; m <= kAndonMachines; ++m)
        grid->addWidget(plainLabel(QString::number(m), box), kHeaderRow, m, Qt::AlignHCenter);
    for (int row = 1; row <= andonOutputsPerMachine(v); ++row)
        grid->addWidget(plainLabel(QStringLiteral("Andon Function %1").arg(row), box), row, 0);
    grid->addWidget(plainLabel(QStringLiteral("Buzzer Value"), box), buzzerRow(v), 0);

    // Every cell holds its lamp and, on the function rows, the check box of that output.
    std::map<std::pair<int, int>, QHBoxLayout*> cells;
    const auto cellAt = [&](Cell c) {
        QHBoxLayout*& cell = cells[{c.row, c.column}];
        if (!cell) {
            cell = new QHBoxLayout;
            cell->setSpacing(2);
            grid->addLayout(cell, c.row, c.column, Qt::AlignHCenter);
        }
        return cell;
    };
    for (int lamp = 1; lamp <= andonLampCount(v); ++lamp) {
        auto* shape = plainLabel(box);
        shape->setObjectName(QStringLiteral("Shape%1").arg(lamp));
        shape->setProperty("Tag", lamp);
        shape->setFixedSize(kLampSize, kLampSize);
        paintLamp(shape, false);
        cellAt(lampCell(v, lamp))->insertWidget(0, shape);
        lamps_.push_back(shape);
    }
    for (int n = 1; n <= andonOutputCount(v); ++n) {
        auto* check = new QCheckBox(box);
        check->setObjectName(QStringLiteral("cxCheckBox%1").arg(n));
        check->setProperty("Tag", n);
        cellAt(boxCell(v, n))->addWidget(check);
        boxes_.push_back(check);
        connect(check, &QCheckBox::toggled, this, [this, n](bool on) { outputChanged(n, on); });
    }
    grid->setColumnStretch(kAndonMachines + 1, 1);
    grid->setRowStretch(buzzerRow(v) + 1, 1);
    return box;
}

std::optional<AndonParameters> AndonPage::parameters() const {
    AndonParameters p;
    for (std::size_t f = 0; f < kAndonFunctions; ++f) {
        const auto melody = andonMelodyFromText(melodies_[f]->currentText().toStdString(), static_cast<int>(f) + 1);
        if (!melody) return std::nullopt;
        p.melody[f] = *melody;
        p.timeoutSeconds[f] = static_cast<std::uint16_t>(timeouts_[f]->value());
    }
    p.melodyMs = static_cast<std::uint16_t>(MelodiSure_->value());
    p.flipFlopMs = static_cast<std::uint16_t>(yansonsure_->value());
    return p;
}

void AndonPage::refreshAddress() {
    const std::uint8_t at = address();
    showVersions(line().call([this, at] { return watcher_.refreshIdentity(at); }));
}

void AndonPage::statusTick() {
    // The tick's exchanges run on the line's thread; the lamps are drawn here from what it learned.
    const std::uint8_t at = address();
    const AndonTick tick = line().call([this, at] { return watcher_.tick(at); });
    if (tick.versions) showVersions(*tick.versions);
    showStatus(tick.statusText);
    for (const AndonGroupChange& change : tick.changes) repaintGroup(change.group);
}

void AndonPage::repaintGroup(int group) {
    // Groups are taken to be equally large, so the lamp count must divide evenly by the group
    // count, or the last lamps would not be repainted. With 8 lamps per group, group 2 covers
    // lamps 17 to 24, which are lamps_[16] to lamps_[23].
    const int lampsPerGroup = andonLampCount(variant()) / andonGroupCount(variant());
    for (int lamp = group * lampsPerGroup + 1; lamp <= (group + 1) * lampsPerGroup; ++lamp)
        paintLamp(lamps_[static_cast<std::size_t>(lamp - 1)], watcher_.lampLit(lamp));
}

void AndonPage::outputChanged(int box, bool on) {
    const std::uint8_t at = address();
    runOnTerminal([&](UiHooks& ui) {
        outputs_.change(ctx_.operation(ui), at, box, on);
        return true;
    });
    // A no to the question (or a click while something else runs) leaves the box as the image has it.
    const AndonOutputBit bit = andonOutputBit(variant(), box);
    const bool held = (outputs_.image()[static_cast<std::size_t>(bit.byte)] >> bit.bit & 1u) != 0;
    QCheckBox* check = boxes_[static_cast<std::size_t>(box - 1)];
    const QSignalBlocker quiet(check);
    check->setChecked(held);
}

void AndonPage::btnSetAdresClick(AndonAddressMode mode) {
    const auto newAddress = static_cast<std::uint8_t>(AndonAdres_->value());
    const std::uint8_t at = address();
    std::optional<AndonAddressOutcome> set;  // none: the click found another operation running
    runOnTerminal([&](UiHooks& ui) {
        set = setAndonAddress(ctx_.operation(ui), at, mode, newAddress);
        return true;
    });
    if (!set) return;
    lblAdresSonuc_->setText(outsideText(andonAddressEnding(ctx_.g, *set, mode, newAddress)));
    // The terminal no longer answers at this address: its lamps would stand there stale.
    if (set->succeeded() && !(mode == AndonAddressMode::Direct && newAddress == at))
        for (const AndonGroupChange& change : line().call([this] { return watcher_.putOut(); })) repaintGroup(change.group);
}

void AndonPage::btnsetAdresSeriNoClick() {
    const auto newAddress = static_cast<std::uint8_t>(AndonAdres_->value());
    const std::string serial = txtSeriNo_->text().toStdString();
    runOnTerminal([&](UiHooks& ui) {
        ButtonCaptionUi onButton(ui, btnsetAdresSeriNo_);
        searchAndonBySerial(ctx_.operation(onButton), newAddress, serial);
        return true;
    });
}

void AndonPage::btnparametreAyarlaClick() {
    const std::optional<AndonParameters> p = parameters();
    if (!p) {
        ErrorDialog(qtext(ctx_.g, UDil::sInvalidValue));
        return;
    }
    const std::uint8_t at = address();
    std::optional<std::uint8_t> result;
    runOnTerminal([&](UiHooks& ui) {
        result = writeAndonParameters(ctx_.operation(ui), at, *p);
        return true;
    });
    if (result) lblParametreSonuc_->setText(qs(andonParametersEnding(ctx_.g, *result)));
}

void AndonPage::aPrmOkuExecute() {
    // The dialog lives on the stack and is filled before it is shown. A replaced shower must be
    // done with it on return and must not keep the reference.
    TFAndonParametreOku dialog(ctx_, this);
    runOnTerminal([&](UiHooks& ui) {
        dialog.load(ui);
        return true;
    });
    showDialog_(dialog);
}

TFAndon::TFAndon(AppContext& ctx, QWidget* parent)
    : AndonPage(ctx, AndonVariant::Zet, "FAndon", parent) {}

// The variant chosen here holds for the life of the page; apart from it and the form name, both
// classes share all of their behaviour.
TFAndonSeri::TFAndonSeri(AppContext& ctx, QWidget* parent)
    : AndonPage(ctx, AndonVariant::Seri, "FAndonSeri", parent) {}

}  // namespace zet
