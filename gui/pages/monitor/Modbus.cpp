#include "gui/pages/monitor/Modbus.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{620, 560};
// Expert mode needs room for the frame field.
constexpr int kExpertWidth = 760;
constexpr int kSpinWidth = 64;

// Gives the locale's decimal point when it is a single ASCII character, such as ',' in Turkish. A
// longer or non-ASCII one does not fit this check and falls back to '.'.
char decimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

// Returns an empty string when the user cancels, which aKayitExecute takes as nothing to do. A
// name typed without an ending gets .txt.
QString chooseRecordFile(QWidget* parent) {
    QFileDialog dialog(parent, QString(), QStringLiteral("RTUKayit"), QStringLiteral("*.txt"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front() : QString();
}

QLabel* caption(const char* text, QWidget* parent) {
    auto* label = plainLabel(QString::fromUtf8(text), parent);
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

}  // namespace

TFModbus::TFModbus(AppContext& ctx, QWidget* parent)
    : OperationPage(ctx.g, ctx.line, parent),
      ctx_(ctx),
      session_(ctx.channels, ctx.g, ctx.modbus, ctx.g.comPortNumber, decimalSeparator()),
      chooseFile_(chooseRecordFile),
      Timer1_(new QTimer(this)) {
    ProjectGlobals& g = ctx_.g;
    setObjectName("FModbus");
    setWindowTitle(QStringLiteral("Modbus Test"));
    g.receiveMode = kReceiveFramed;

    QAction* aGeri = addToolAction("aGeri", qtext(g, UDil::sBack));
    QAction* aKayit = addToolAction("aKayit", qtext(g, UDil::sSave));
    aUzman_ = addToolAction("aUzman", qtext(g, UDil::sModbusExpert));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));
    connect(aGeri, &QAction::triggered, this, [this] { leaveWith(kWizardPage1); });
    connect(acik, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
    connect(aKayit, &QAction::triggered, this, &TFModbus::aKayitExecute);
    connect(aUzman_, &QAction::triggered, this, &TFModbus::aUzmanExecute);

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(12);
    top->addWidget(caption("ZET Adresi", this), 0, 0);
    sZET_ = new ClampingSpinBox(1, kHighestAddress, 1, this);
    sZET_->setObjectName("sZET");
    sZET_->setFixedWidth(kSpinWidth);
    top->addWidget(sZET_, 1, 0);
    top->addWidget(caption("ZET Durumu", this), 0, 1);
    edurum_ = new QLineEdit(this);
    edurum_->setObjectName("edurum");
    edurum_->setReadOnly(true);
    top->addWidget(edurum_, 1, 1);
    top->addWidget(caption("RTU Marka/Model", this), 2, 0, 1, 2);
    cRTU_ = new QComboBox(this);
    cRTU_->setObjectName("cRTU");
    top->addWidget(cRTU_, 3, 0, 1, 2);
    top->addWidget(caption("RTU Adresi", this), 2, 2);
    spnRTUAdr_ = new ClampingSpinBox(1, kHighestAddress, 1, this);
    spnRTUAdr_->setObjectName("spnRTUAdr");
    spnRTUAdr_->setFixedWidth(kSpinWidth);
    top->addWidget(spnRTUAdr_, 3, 2);
    top->setColumnStretch(1, 1);
    body()->addLayout(top);

    auto* buttons = new QHBoxLayout;
    QPushButton* eAnlikGuc = namedButton("eAnlikGuc", QStringLiteral("Anlık Güç (kw)"), this);
    QPushButton* eEnerjiSayac = namedButton("eEnerjiSayac", QStringLiteral("Enerji Sayaç(kwh)"), this);
    bRtuOzel_ = namedButton("bRtuOzel", QString(), this);
    buttons->addWidget(eAnlikGuc);
    buttons->addWidget(eEnerjiSayac);
    buttons->addWidget(bRtuOzel_);
    buttons->addStretch(1);
    body()->addLayout(buttons);
    connect(eAnlikGuc, &QPushButton::clicked, this, [this] { sendReading(ModbusReading::Power); });
    connect(eEnerjiSayac, &QPushButton::clicked, this, [this] { sendReading(ModbusReading::Energy); });
    connect(bRtuOzel_, &QPushButton::clicked, this, [this] { sendReading(ModbusReading::Special); });

    gUzman_ = new QGroupBox(this);
    gUzman_->setObjectName("gUzman");
    auto* expert = new QGridLayout(gUzman_);
    expert->addWidget(caption("ModBus Katar (CRC hariç)", gUzman_), 0, 0);
    ePaket_ = new QLineEdit(gUzman_);
    ePaket_->setObjectName("ePaket");
    ePaket_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), ePaket_));
    expert->addWidget(ePaket_, 1, 0);
    QPushButton* bRun = namedButton("bRun", QStringLiteral("Gönder"), gUzman_);
    expert->addWidget(bRun, 1, 1);
    expert->setColumnStretch(0, 1);
    body()->addWidget(gUzman_);
    connect(bRun, &QPushButton::clicked, this, &TFModbus::bRunClick);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("memo");
    memo_->setReadOnly(true);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    body()->addWidget(memo_, 1);
    StatusBar1_ = namedLabel("StatusBar1", QString(), this);
    body()->addWidget(StatusBar1_);

    // The models are offered even when the channel does not open: a request can still be built and
    // seen in the transcript, and its send then reports the failure.
    for (const ModbusMeterModel& m : modbusMeterModels()) cRTU_->addItem(QString::fromUtf8(m.name));
    connect(cRTU_, &QComboBox::currentIndexChanged, this, &TFModbus::modelChanged);
    const int model = std::clamp(ctx_.modbus.model, 0, static_cast<int>(kModbusModelCount) - 1);
    cRTU_->setCurrentIndex(model);
    modelChanged(model);
    gUzman_->hide();
    showBufferCount(session_.bufferCount());
    resize(kPageSize);

    Timer1_->setObjectName("Timer1");
    Timer1_->setInterval(kModbusPollMs);
    connect(Timer1_, &QTimer::timeout, this, &TFModbus::Timer1Timer);
    const int comPort = g.comPortNumber;
    const int baudIndex = g.baudIndex;
    const auto [opened, failure] = line().call([this, comPort, baudIndex] {
        const bool open = ctx_.channels.OpenChannel(comPort, baudIndex);
        return std::pair{open, open ? std::string() : ctx_.channels.ChannelOpenFailureMessage(comPort)};
    });
    channelOpen_ = opened;
    if (channelOpen_) Timer1_->start();
    else ErrorDialog(qs(failure));
}

bool TFModbus::pollingActive() const { return Timer1_->isActive(); }

QString TFModbus::transcript() const { return memo_->toPlainText(); }

// The narrowing loses nothing as long as kHighestAddress fits in one byte, since the spin box is
// limited to it.
std::uint8_t TFModbus::terminal() const { return static_cast<std::uint8_t>(sZET_->value()); }

void TFModbus::pageClosing() {
    Timer1_->stop();
    if (channelOpen_) {
        const int comPort = ctx_.g.comPortNumber;
        line().run([this, comPort] { ctx_.channels.CloseChannel(comPort); });
    }
    channelOpen_ = false;
}

void TFModbus::modelChanged(int model) {
    if (model < 0) return;
    // The answers are decoded on the line's thread by this model: it changes there, between two jobs.
    line().run([this, model] { ctx_.modbus.model = model; });
    const char* special = modbusMeterModels()[static_cast<std::size_t>(model)].specialCaption;
    bRtuOzel_->setVisible(special != nullptr);
    if (special) bRtuOzel_->setText(QString::fromUtf8(special));
}

void TFModbus::Timer1Timer() {
    Timer1_->stop();
    const std::uint8_t zet = terminal();
    // The poll is one job on the line's thread; its transcript lines reach the window as they come.
    const auto [tick, buffered] = line().call([this, zet] {
        ModbusSession::Tick polled = session_.tick(zet, transcriptSink());
        return std::pair{std::move(polled), session_.bufferCount()};
    });
    edurum_->setText(qs(tick.statusText));
    showBufferCount(buffered);
    if (channelOpen_) Timer1_->start();
}

void TFModbus::sendReading(ModbusReading reading) {
    if (const auto frame = modbusReadingFrame(cRTU_->currentIndex(), reading, static_cast<std::uint8_t>(spnRTUAdr_->value())))
        send(*frame);
}

// Input that yields no bytes is ignored without a message, while a frame that is too long is
// reported and not sent.
void TFModbus::bRunClick() {
    const ModbusExpertFrame frame = modbusExpertFrame(ePaket_->text().toStdString());
    if (frame.bytes.empty()) return;
    if (frame.tooLong) {
        ErrorDialog(qtext(ctx_.g, UDil::sModbusFrameTooLong));
        return;
    }
    send(frame.bytes);
}

void TFModbus::send(const std::vector<std::uint8_t>& frame) {
    // No poll runs between the request and the meter's time to answer.
    const bool polling = Timer1_->isActive();
    Timer1_->stop();
    const std::uint8_t zet = terminal();
    runOperation([&](UiHooks& ui) { session_.send(ui, zet, frame, transcriptSink()); });
    if (polling) Timer1_->start();
}

void TFModbus::aUzmanExecute() {
    if (gUzman_->isVisible()) {
        gUzman_->hide();
        memo_->setReadOnly(true);
        aUzman_->setText(qtext(ctx_.g, UDil::sModbusSimple));
        return;
    }
    if (width() < kExpertWidth) resize(kExpertWidth, height());
    gUzman_->show();
    memo_->setReadOnly(false);
    aUzman_->setText(qtext(ctx_.g, UDil::sModbusExpert));
}

void TFModbus::aKayitExecute() {
    const QString file = chooseFile_(this);
    if (file.isEmpty()) return;
    // The result is an error text, and an empty one means success.
    const std::string failed = appendModbusRecord(ctx_.g, file.toStdString(), memo_->toPlainText().toStdString(),
                                                  localDateTime(ctx_.g.clock.wallNow()));
    if (!failed.empty()) ErrorDialog(qs(failed));
}

void TFModbus::addLine(const std::string& line) {
    QString text = qs(line);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A text with line breaks becomes several blocks, so the cursor below ends at the start of the
    // last of them.
    memo_->appendPlainText(text);
    // Lines start with what they are ("PC->RTU", "RTU->PC"): keep the view at their beginning.
    QTextCursor atLastLine = memo_->textCursor();
    atLastLine.movePosition(QTextCursor::End);
    atLastLine.movePosition(QTextCursor::StartOfBlock);
    memo_->setTextCursor(atLastLine);
}

ModbusLineSink TFModbus::transcriptSink() {
    return [this](const std::string& line) { inWindow([&] { addLine(line); }); };
}

void TFModbus::showBufferCount(std::size_t count) { StatusBar1_->setText(qtext(ctx_.g, UDil::sModbusBufferLength) + QString::number(count)); }

}  // namespace zet
