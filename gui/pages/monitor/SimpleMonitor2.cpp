#include "gui/pages/monitor/SimpleMonitor2.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QVBoxLayout>

#include "core/pages/monitor/SerialData.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/InputLamps.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

// showTick walks the lamps and the tick's inputs with one index up to kMonitorInputs, so the two
// counts must stay equal.
static_assert(kInputLamps == kMonitorInputs, "one lamp per input");

namespace {

constexpr int kNumberWidth = 90;
constexpr int kSmallSpinWidth = 56;
constexpr int kScreenTextLength = 20;
constexpr int kScrollingTextLength = 60;
constexpr int kScrollingStartSpeed = 40;
// Upper limit of the speed and port number boxes. The speed is cast to one byte before it is sent,
// so a higher limit would let values wrap: 256 would go out as 0.
constexpr int kHighestByte = 255;
constexpr int kDisplayLines = 8;
constexpr int kFirstPortNo = 1;

// The system's time format with its seconds, as the PC shows a time of day; the terminal's clock has
// no time zone, so the format's zone field is left out.
QString clockTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    format.remove(QRegularExpression(QStringLiteral("^\\s*t+\\s*")));
    return format.trimmed();
}

// Captions in counter order: entry n - 1 belongs to counter n. The text of the last one is only a
// starting value, since showLayout may replace it.
constexpr std::array<const TextPair*, kMonitorCounters> kCounterCaptions = {
    &UDil::sCounter1, &UDil::sCounter2, &UDil::sCounter3, &UDil::sCounter4, &UDil::sCounter5};

// Makes the numbered object names, counting from 1: name("txtCntr", 3) gives "txtCntr3".
QString name(const char* stem, std::size_t n) { return QString::fromLatin1(stem) + QString::number(n); }

QLineEdit* readOnlyField(const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    return field;
}

// The terminal's port bytes, as characters of its code page; its control characters escaped, as the
// packet log and zetctl monitor show them.
QString portText(const std::string& raw) { return outsideText(utf8FromCp1254(raw)); }

}  // namespace

TFSimpleMonitor2::TFSimpleMonitor2(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FSimpleMonitor2", UDil::sSimpleMonitorCaption, {{"aDur", UDil::sStop}}, parent,
                   StatusPolling{kMonitorTickMs, 0}),
      monitor_(ctx.monitor),
      chooseFile_(chooseOpenFile),
      rs232Raw_(ctx.monitor.rs232Text),
      ps2Raw_(ctx.monitor.ps2Text) {
    auto* grid = new QGridLayout;
    grid->addWidget(inputsGroup(), 0, 0, 2, 1);
    grid->addWidget(outputsGroup(), 2, 0);
    grid->addWidget(clockGroup(), 3, 0);
    grid->addWidget(portDataGroup(), 4, 0);
    grid->addWidget(runModeGroup(), 5, 0);
    grid->addWidget(screenLineGroup(), 0, 1);
    auto* keys = new QHBoxLayout;
    keys->addWidget(keyReadGroup());
    keys->addWidget(entryGroup(), 1);
    grid->addLayout(keys, 1, 1);
    grid->addWidget(scrollingGroup(), 2, 1, 2, 1);
    grid->addWidget(sendDataGroup(), 4, 1, 2, 1);
    body()->addLayout(grid);
    addProgressGroup("PrgBarProcess");
    setStopAction(toolAction("aDur"));
    setCloseRefusedText(UDil::sWaitForOperationEnd);

    // The view starts from the terminal at the target address.
    addressChanged();
}

QWidget* TFSimpleMonitor2::inputsGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBDijitalGirisler", qtext(g, UDil::sDigitalInputs), this);
    auto* grid = new QGridLayout(box);

    QGridLayout* lampRow = makeInputLampRow(box, lamps_);
    grid->addLayout(lampRow, 0, 0, 1, 4);
    grid->addWidget(namedLabel("lblDin", qtext(g, UDil::sDigitalInput), box), 1, 0);
    txtDin_ = readOnlyField("txtDin", box);
    txtDin_->setFixedWidth(kNumberWidth);
    grid->addWidget(txtDin_, 1, 1);

    // Counters: the value, and a field with "<" that sets it.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,10}")), box);
    // n is the counter's number, from 1, while the arrays count from 0. Rows 0 and 1 hold the
    // lamps and the input value, so counter 1 lands in row 2 with index 0, and counter 5 in row 6
    // with index 4.
    for (std::size_t n = 1; n <= kMonitorCounters; ++n) {
        const int row = static_cast<int>(n) + 1;
        // The temporary byte array lives until the end of this statement, so the character pointer
        // is valid during the call but must not be kept for later use.
        QLabel* caption = namedLabel(name("lblCntr", n).toLatin1().constData(), qtext(g, *kCounterCaptions[n - 1]), box);
        // Only the last caption is remembered, because it is the one that changes when an encoder
        // terminal is seen.
        if (n == kMonitorCounters) lblCntr5_ = caption;
        grid->addWidget(caption, row, 0);
        txtCntr_[n - 1] = readOnlyField(name("txtCntr", n), box);
        txtCntr_[n - 1]->setFixedWidth(kNumberWidth);
        grid->addWidget(txtCntr_[n - 1], row, 1);
        auto* set = new QPushButton(QStringLiteral("<"), box);
        set->setObjectName(name("btnSetCntr", n));
        set->setFixedWidth(kSmallSpinWidth / 2);
        grid->addWidget(set, row, 2);
        txtSetCntr_[n - 1] = new QLineEdit(QStringLiteral("0"), box);
        txtSetCntr_[n - 1]->setObjectName(name("txtSetCntr", n));
        // One validator, owned by the group box, serves all the fields. It limits the form only:
        // an optional minus and at most ten digits. Empty text and a lone "-" also match, and
        // setCounterClick passes the texts on unparsed.
        txtSetCntr_[n - 1]->setValidator(digits);
        txtSetCntr_[n - 1]->setFixedWidth(kNumberWidth);
        grid->addWidget(txtSetCntr_[n - 1], row, 3);
        connect(set, &QPushButton::clicked, this, [this, n] { setCounterClick(static_cast<int>(n)); });
    }
    return box;
}

QWidget* TFSimpleMonitor2::outputsGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBDijitalCikislar", qtext(g, UDil::sDigitalOutputs), this);
    auto* grid = new QGridLayout(box);
    const std::array<const TextPair*, 2> captions = {&UDil::sDigitalOutput1, &UDil::sDigitalOutput2};
    for (std::size_t n = 1; n <= chkDO_.size(); ++n) {
        const int column = static_cast<int>(n) - 1;
        grid->addWidget(namedLabel(name("lblDO", n).toLatin1().constData(), qtext(g, *captions[n - 1]), box), 0, column);
        auto* check = new QCheckBox(qtext(g, UDil::sOutputOff), box);
        check->setObjectName(name("chkDO", n));
        grid->addWidget(check, 1, column);
        chkDO_[n - 1] = check;
        // The signal is clicked and not toggled: clicked comes from the user, not from setChecked.
        // With toggled, the reset of the boxes in clearValues would send output commands to the
        // terminal.
        connect(check, &QCheckBox::clicked, this, [this, n] { outputClick(static_cast<int>(n)); });
    }
    return box;
}

QWidget* TFSimpleMonitor2::screenLineGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBMesaj", qtext(g, UDil::sWriteScreenMessage), this);
    auto* row = new QHBoxLayout(box);
    txtScreen_ = new QLineEdit(box);
    txtScreen_->setObjectName("txtScreen");
    txtScreen_->setMaxLength(kScreenTextLength);
    row->addWidget(txtScreen_, 1);
    row->addWidget(namedLabel("lblRowNumber", qtext(g, UDil::sRowNumber), box));
    spnRowNumber_ = new ClampingSpinBox(1, kDisplayLines, 1, box);
    spnRowNumber_->setObjectName("spnRowNumber");
    spnRowNumber_->setFixedWidth(kSmallSpinWidth);
    row->addWidget(spnRowNumber_);
    auto* write = namedButton("btnWrite", qtext(g, UDil::sWrite), box);
    row->addWidget(write);
    connect(write, &QPushButton::clicked, this, [this] {
        const auto line = static_cast<std::uint8_t>(spnRowNumber_->value());
        const std::string text = txtScreen_->text().toStdString();
        const std::uint8_t at = address();
        // Nothing is shown for a screen line but what the terminal displays.
        runOnTerminal([this, at, line, text](UiHooks&) {
            writeMonitorScreenLine(ctx_.port, at, line, text);
            return true;
        });
    });
    return box;
}

QWidget* TFSimpleMonitor2::keyReadGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBTusOku", qtext(g, UDil::sReadKeyGroup), this);
    auto* grid = new QGridLayout(box);
    auto* read = namedButton("btnReadKey", qtext(g, UDil::sReadKey), box);
    grid->addWidget(read, 0, 0, 2, 1);
    grid->addWidget(namedLabel("lblKey", qtext(g, UDil::sKey), box), 0, 1);
    txtReadKeyResult_ = readOnlyField("txtReadKeyResult", box);
    txtReadKeyResult_->setFixedWidth(kNumberWidth);
    grid->addWidget(txtReadKeyResult_, 1, 1);
    connect(read, &QPushButton::clicked, this, [this] {
        txtReadKeyResult_->clear();
        const std::uint8_t at = address();
        runOnTerminal([this, at](UiHooks&) {
            ctx_.port.RequestKeyRead(at, kMonitorKeyReadId);
            return true;
        });
    });
    return box;
}

QWidget* TFSimpleMonitor2::entryGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBGiris", qtext(g, UDil::sInputGroup), this);
    auto* grid = new QGridLayout(box);
    struct Entry {
        const char* objectName;
        const TextPair& caption;
        KeypadEntryKind kind;
    };
    const Entry entries[] = {{"btnPassword", UDil::sPasswordEntry, KeypadEntryKind::Password},
                             {"btnNumerik", UDil::sNumericEntry, KeypadEntryKind::Numeric},
                             {"btnAlfaNumerik", UDil::sAlphanumericEntry, KeypadEntryKind::Alphanumeric}};
    int column = 0;
    for (const Entry& entry : entries) {
        auto* button = namedButton(entry.objectName, qtext(g, entry.caption), box);
        grid->addWidget(button, 1, column++);
        const KeypadEntryKind kind = entry.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] {
            txtInputResult_->clear();
            const std::uint8_t at = address();
            runOnTerminal([this, at, kind](UiHooks&) {
                requestKeypadEntry(ctx_.port, at, kind);
                return true;
            });
        });
    }
    grid->addWidget(namedLabel("lblValue", qtext(g, UDil::sValue), box), 0, column);
    txtInputResult_ = readOnlyField("txtInputResult", box);
    // The entry buttons' texts are longer in English: the value keeps room for a number whole.
    txtInputResult_->setMinimumWidth(kNumberWidth);
    grid->addWidget(txtInputResult_, 1, column);
    grid->setColumnStretch(column, 1);
    return box;
}

QWidget* TFSimpleMonitor2::clockGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBZETTarihSaat", qtext(g, UDil::sClockGroup), this);
    auto* row = new QHBoxLayout(box);
    lblTarih_ = namedLabel("lblTarih", QStringLiteral(" "), box);
    lblSaat_ = namedLabel("lblSaat", QStringLiteral(" "), box);
    lblTarih_->setMinimumWidth(kNumberWidth);
    lblSaat_->setMinimumWidth(kNumberWidth);
    row->addWidget(lblTarih_);
    row->addWidget(lblSaat_);
    auto* set = namedButton("btnSetRealTime", qtext(g, UDil::sSetClock), box);
    row->addWidget(set, 1);
    connect(set, &QPushButton::clicked, this, [this] {
        const std::uint8_t at = address();
        runCommand([this, at] { return ctx_.port.SetClock(at); });
    });
    return box;
}

QWidget* TFSimpleMonitor2::portDataGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBPortVeri", qtext(g, UDil::sPortDataGroup), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(namedLabel("lblRS232", QStringLiteral("RS232"), box), 0, 0);
    grid->addWidget(namedLabel("lblPS2", QStringLiteral("PS/2"), box), 1, 0);
    txtRS232_ = readOnlyField("txtRS232", box);
    txtPS2_ = readOnlyField("txtPS2", box);
    btnRS232_ = namedButton("btnRS232", qtext(g, UDil::sShowCodes), box);
    btnPS2_ = namedButton("btnPS2", qtext(g, UDil::sShowCodes), box);
    grid->addWidget(txtRS232_, 0, 1);
    grid->addWidget(btnRS232_, 0, 2);
    grid->addWidget(txtPS2_, 1, 1);
    grid->addWidget(btnPS2_, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(btnRS232_, &QPushButton::clicked, this, [this] { togglePortView(txtRS232_, btnRS232_, rs232Raw_); });
    connect(btnPS2_, &QPushButton::clicked, this, [this] { togglePortView(txtPS2_, btnPS2_, ps2Raw_); });
    return box;
}

QWidget* TFSimpleMonitor2::runModeGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBZETmod", qtext(g, UDil::sRunModeGroup), this);
    auto* row = new QHBoxLayout(box);
    auto* quantor = new QRadioButton(qtext(g, UDil::sQuantor), box);
    quantor->setObjectName("rbQuantor");
    quantor->setChecked(true);
    auto* tesora = new QRadioButton(qtext(g, UDil::sTesora), box);
    tesora->setObjectName("rbTesora");
    row->addWidget(quantor);
    row->addWidget(tesora);
    auto* leave = namedButton("btnPrmEkr", qtext(g, UDil::sLeaveParameterScreen), box);
    auto* aprmCik = new QAction(leave->text(), leave);
    aprmCik->setObjectName("aprmCik");
    row->addWidget(leave, 1);
    // The run mode and the parameter screen show nothing: the terminal's screen tells.
    const auto switchTo = [this](RunMode mode) {
        const std::uint8_t at = address();
        runOnTerminal([this, at, mode](UiHooks&) {
            setRunMode(ctx_.port, at, mode);
            return true;
        });
    };
    connect(quantor, &QRadioButton::clicked, this, [switchTo] { switchTo(RunMode::Quantor); });
    connect(tesora, &QRadioButton::clicked, this, [switchTo] { switchTo(RunMode::Tesora); });
    connect(leave, &QPushButton::clicked, aprmCik, &QAction::trigger);
    connect(aprmCik, &QAction::triggered, this, [this] {
        const std::uint8_t at = address();
        runOnTerminal([this, at](UiHooks&) {
            leaveParameterScreen(ctx_.port, at);
            return true;
        });
    });
    return box;
}

QWidget* TFSimpleMonitor2::scrollingGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBKayanYazi", qtext(g, UDil::sScrollingGroup), this);
    auto* grid = new QGridLayout(box);
    txtShift_ = new QLineEdit(qtext(g, UDil::sScrollingStartText), box);
    txtShift_->setObjectName("txtShift");
    txtShift_->setMaxLength(kScrollingTextLength);
    grid->addWidget(txtShift_, 0, 0, 1, 4);
    grid->addWidget(namedLabel("lblRowShift", qtext(g, UDil::sRowNumber), box), 1, 0);
    spnRowShift_ = new ClampingSpinBox(1, kDisplayLines, 1, box);
    spnRowShift_->setObjectName("spnRowShift");
    spnRowShift_->setFixedWidth(kSmallSpinWidth);
    grid->addWidget(spnRowShift_, 2, 0);
    grid->addWidget(namedLabel("lblSpeed", qtext(g, UDil::sSpeed), box), 1, 1);
    spnSpeed_ = new ClampingSpinBox(1, kHighestByte, kScrollingStartSpeed, box);
    spnSpeed_->setObjectName("spnSpeed");
    spnSpeed_->setFixedWidth(kSmallSpinWidth);
    grid->addWidget(spnSpeed_, 2, 1);
    auto* start = namedButton("btnStart", qtext(g, UDil::sStart), box);
    auto* stop = namedButton("btnStop", qtext(g, UDil::sStopScrolling), box);
    grid->addWidget(start, 2, 2);
    grid->addWidget(stop, 2, 3);
    connect(start, &QPushButton::clicked, this, [this] {
        const auto line = static_cast<std::uint8_t>(spnRowShift_->value());
        const auto speed = static_cast<std::uint8_t>(spnSpeed_->value());
        const std::string text = txtShift_->text().toStdString();
        const std::uint8_t at = address();
        runCommand([this, at, line, speed, text] { return ctx_.port.StartScrollingText(at, line, speed, text); });
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        const std::uint8_t at = address();
        runCommand([this, at] { return ctx_.port.StopScrollingText(at); });
    });
    return box;
}

QWidget* TFSimpleMonitor2::sendDataGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBPortVeriGonder", qtext(g, UDil::sSendDataGroup), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(namedLabel("lblPortNo", qtext(g, UDil::sPortNo), box), 0, 0);
    spnPortNo_ = new ClampingSpinBox(0, kHighestByte, kFirstPortNo, box);
    spnPortNo_->setObjectName("spnPortNo");
    spnPortNo_->setFixedWidth(kSmallSpinWidth);
    grid->addWidget(spnPortNo_, 0, 1, Qt::AlignLeft);
    grid->addWidget(namedLabel("lblVeri", qtext(g, UDil::sData), box), 1, 0);
    txtRs232Veri_ = new QLineEdit(QStringLiteral("#"), box);
    txtRs232Veri_->setObjectName("txtRs232Veri");
    txtRs232Veri_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(#[0-9]{0,3})*")), txtRs232Veri_));
    grid->addWidget(txtRs232Veri_, 1, 1, 1, 3);
    int row = 2;
    for (const auto& [objectName, help] : {std::pair{"lblHelp1", &UDil::sDataFormatHelp1},
                                           std::pair{"lblHelp2", &UDil::sDataFormatHelp2},
                                           std::pair{"lblHelp3", &UDil::sDataFormatHelp3}})
        grid->addWidget(namedLabel(objectName, qtext(g, *help), box), row++, 0, 1, 4);
    auto* sendData = namedButton("btnSendData", qtext(g, UDil::sSendData), box);
    auto* sendFile = namedButton("btnSendFile", qtext(g, UDil::sSendFile), box);
    grid->addWidget(sendData, row, 0, 1, 2);
    grid->addWidget(sendFile, row++, 2, 1, 2);

    struct Label {
        const char* objectName;
        const TextPair& caption;
        LabelLanguage language;
    };
    const Label labels[] = {{"btnEtiketGonderPPLA", UDil::sLabelPpla, LabelLanguage::ArgoxPpla},
                            {"btnEtiketGonderPPLB", UDil::sLabelPplb, LabelLanguage::ArgoxPplb},
                            {"cxButton2", UDil::sLabelZpl, LabelLanguage::ZebraZpl},
                            {"cxButton1", UDil::sLabelEpl, LabelLanguage::ZebraEpl}};
    int column = 0;
    for (const Label& label : labels) {
        auto* button = namedButton(label.objectName, qtext(g, label.caption), box);
        grid->addWidget(button, row + column / 2, (column % 2) * 2, 1, 2);
        ++column;
        const LabelLanguage language = label.language;
        connect(button, &QPushButton::clicked, this, [this, language] { printLabel(language); });
    }

    // A new port number is a new place to send to: the view starts again from the terminal.
    connect(spnPortNo_, &QSpinBox::valueChanged, this, [this] { addressChanged(); });
    connect(sendData, &QPushButton::clicked, this, [this] {
        const std::string text = txtRs232Veri_->text().toStdString();
        const int portNumber = spnPortNo_->value();
        const std::uint8_t at = address();
        runOnTerminal([this, at, text, portNumber](UiHooks& ui) {
            sendTypedBytes(ctx_.operation(ui), at, text, portNumber);
            return true;
        });
    });
    connect(sendFile, &QPushButton::clicked, this, &TFSimpleMonitor2::sendFileClick);
    return box;
}

void TFSimpleMonitor2::addressChanged() {
    const std::uint8_t at = address();
    // The refresh runs on the line's thread; the window shows what it found.
    const auto [versions, layout] = line().call([this, at] {
        const VersionLabels found = monitor_.refreshAddress(ctx_.port, at);
        return std::pair{found, monitor_.layout()};
    });
    showVersions(versions);
    showLayout(layout);
}

void TFSimpleMonitor2::statusTick() {
    const std::uint8_t at = address();
    // The whole tick is one job on the line's thread; the window shows what it found.
    const auto [tick, layout] = line().call([this, at] {
        SimpleMonitor::Tick found = monitor_.tick(ctx_.port, at);
        return std::pair{std::move(found), monitor_.layout()};
    });
    showTick(tick, layout);
}

void TFSimpleMonitor2::showLayout(CounterLayout layout) {
    // Once an encoder terminal was seen the fifth counter stays the encoder while the page is open.
    if (layout == CounterLayout::Encoder) lblCntr5_->setText(qtext(ctx_.g, UDil::sEncoder));
}

void TFSimpleMonitor2::showTick(const SimpleMonitor::Tick& tick, CounterLayout layout) {
    if (tick.versions) {
        showVersions(*tick.versions);
        showLayout(layout);
    }
    showStatus(tick.statusText);
    if (!tick.answered) {
        clearValues();
    } else {
        for (std::size_t n = 0; n < kMonitorInputs; ++n) paintLamp(lamps_[n], tick.lamps[n]);
        txtDin_->setText(QString::number(tick.inputs));
        for (std::size_t n = 0; n < kMonitorCounters; ++n) txtCntr_[n]->setText(QString::number(tick.counters[n]));
    }
    if (tick.entry) txtInputResult_->setText(outsideText(*tick.entry));
    if (tick.keyName) txtReadKeyResult_->setText(qs(*tick.keyName));
    if (tick.rs232) {
        rs232Raw_ = *tick.rs232;
        showPortData(txtRS232_, btnRS232_, rs232Raw_);
    }
    if (tick.ps2) {
        ps2Raw_ = *tick.ps2;
        showPortData(txtPS2_, btnPS2_, ps2Raw_);
    }
    if (tick.clock) {
        const DateTimeFields f = decodeDateTime(*tick.clock);
        const QLocale locale;  // the system's, unless the program chose another
        lblTarih_->setText(locale.toString(QDate(f.year, f.month, f.day), QLocale::ShortFormat));
        lblSaat_->setText(locale.toString(QTime(f.hour, f.minute, f.second), clockTimeFormat(locale)));
    } else {
        lblTarih_->setText(QStringLiteral(" "));
        lblSaat_->setText(QStringLiteral(" "));
    }
}

// Empties what depends on a terminal that answers. The key and entry results are left alone, and
// so are the captions of the two view switches. Setting the output boxes to off changes the view
// only and sends nothing.
void TFSimpleMonitor2::clearValues() {
    for (QLabel* lamp : lamps_) paintLamp(lamp, false);
    txtDin_->clear();
    for (QLineEdit* counter : txtCntr_) counter->clear();
    txtRS232_->clear();
    txtPS2_->clear();
    for (QCheckBox* output : chkDO_) {
        output->setChecked(false);
        output->setText(qtext(ctx_.g, UDil::sOutputOff));
    }
}

// New bytes are shown as characters even if codes were on view. The button's caption has to be
// reset with them, because togglePortView reads the current view from it.
void TFSimpleMonitor2::showPortData(QLineEdit* field, QPushButton* toggle, const std::string& raw) {
    field->setText(portText(raw));
    toggle->setText(qtext(ctx_.g, UDil::sShowCodes));
}

void TFSimpleMonitor2::togglePortView(QLineEdit* field, QPushButton* toggle, const std::string& raw) {
    const ProjectGlobals& g = ctx_.g;
    // The caption is the only record of the view, and it names what the next click will show. A
    // button that says sShowCodes stands beside characters, so the click writes the codes and
    // offers the characters. Field and caption must therefore change together.
    if (toggle->text() == qtext(g, UDil::sShowCodes)) {
        field->setText(qs(portDataAsCodes(raw)));
        toggle->setText(qtext(g, UDil::sShowCharacters));
    } else {
        field->setText(portText(raw));
        toggle->setText(qtext(g, UDil::sShowCodes));
    }
}

// For commands that return a result code: success shows nothing, anything else is reported with
// the text for its code. The command is captured by reference, so this relies on runOnTerminal
// being done with the callback before it returns.
void TFSimpleMonitor2::runCommand(const std::function<std::uint8_t()>& command) {
    runOnTerminal([this, &command](UiHooks& ui) {
        const std::uint8_t result = command();
        if (result != kResultOk) ui.message(DialogKind::Error, "", ResultText(ctx_.g, result));
        return true;
    });
}

void TFSimpleMonitor2::setCounterClick(int counter) {
    CounterFields fields;
    for (std::size_t n = 0; n < kMonitorCounters; ++n) fields[n] = txtSetCntr_[n]->text().toStdString();
    const std::uint8_t at = address();
    runOnTerminal([&](UiHooks& ui) {
        setCounterFromFields(ctx_.operation(ui), at, monitor_.layout(), counter, fields);
        return true;
    });
}

void TFSimpleMonitor2::outputClick(int output) {
    QCheckBox* box = chkDO_[output - 1];
    const bool on = box->isChecked();
    const std::uint8_t at = address();
    bool switched = false;
    runOnTerminal([&](UiHooks& ui) {
        const std::uint8_t result = ctx_.port.SetOutputs(at, OutputSwitchValue(output, on));
        switched = result == kResultOk;
        if (!switched) ui.message(DialogKind::Error, "", ResultText(ctx_.g, result));
        return true;
    });
    // The caption follows the output only once the terminal switched it.
    if (switched) box->setText(qtext(ctx_.g, on ? UDil::sOutputOn : UDil::sOutputOff));
}

void TFSimpleMonitor2::sendFileClick() {
    // The choice is made between two ticks; cancelling it leaves the polling as it was. The dialog is
    // the window's, asked for from the line's thread.
    const QString filter = qtFileFilter(ctx_.g.text(UDil::sTextFileFilter));
    const int portNumber = spnPortNo_->value();
    const std::uint8_t at = address();
    runOnTerminal([&](UiHooks& ui) {
        const std::string file = fromWindow([&] { return chooseFile_(this, filter).toStdString(); });
        if (!file.empty()) sendFileBytes(ctx_.operation(ui), at, file, portNumber);
        return true;
    });
}

void TFSimpleMonitor2::printLabel(LabelLanguage language) {
    const int portNumber = spnPortNo_->value();
    const std::uint8_t at = address();
    runOnTerminal([this, at, language, portNumber](UiHooks& ui) {
        printTestLabel(ctx_.operation(ui), at, language, portNumber);
        return true;
    });
}

}  // namespace zet
