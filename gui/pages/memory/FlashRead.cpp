#include "gui/pages/memory/FlashRead.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/pages/memory/FlashTransfer.h"
#include "core/shell/UDil.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

namespace {

const QSize kPageSize{580, 340};
constexpr int kNumberSpinWidth = 110;
// Page Up and Page Down move the length by four blocks.
constexpr int kLargeIncrement = 256;
constexpr int kPageKeySteps = 10;  // what a spin box's Page Up and Page Down ask for
// How a read ended, under the bar ("%1" the bytes written, "%2" the file).
constexpr TextPair kBytesWritten{"%1 bayt dosyaya yazıldı: %2", "%1 bytes written to %2"};

class LengthSpinBox final : public ClampingSpinBox {
public:
    using ClampingSpinBox::ClampingSpinBox;

    void stepBy(int steps) override {
        // The first division leaves only the sign, the second counts the single steps in the large
        // jump. With a step of 64, Page Up's 10 becomes 10 / 10 * (256 / 64) = 4 steps, or 256
        // bytes, and Page Down's -10 becomes -4. Other counts pass unchanged, so an arrow key
        // still moves one block.
        if (steps == kPageKeySteps || steps == -kPageKeySteps) steps = steps / kPageKeySteps * (kLargeIncrement / singleStep());
        ClampingSpinBox::stepBy(steps);
    }
};

}  // namespace

TFFlashRead::TFFlashRead(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FFlashRead", UDil::sFlashReadCaption, {{"aFlashOku", UDil::sReadFromFlash}}, parent),
      chooseFile_(chooseTextSaveFile) {
    const ProjectGlobals& g = ctx_.g;

    auto* readBox = new QGroupBox(qtext(g, UDil::sReadFlashBox), this);
    readBox->setObjectName("GBFlashOku");
    auto* grid = new QGridLayout(readBox);
    grid->addWidget(namedLabel("lblFlashBasAdres", qtext(g, UDil::sFlashStartAddress), readBox), 0, 0);
    spnFlashAdrRead_ = new ClampingSpinBox(0, static_cast<int>(kFlashSize), 0, readBox);
    spnFlashAdrRead_->setObjectName("spnFlashAdrRead");
    spnFlashAdrRead_->setFixedWidth(kNumberSpinWidth);
    grid->addWidget(spnFlashAdrRead_, 0, 1, Qt::AlignLeft);
    grid->addWidget(namedLabel("lblUzunluk", qtext(g, UDil::sLengthInBytes), readBox), 1, 0);
    spnFlashLength_ = new LengthSpinBox(static_cast<int>(kShortestRead), static_cast<int>(kFlashSize),
                                          static_cast<int>(kShortestRead), readBox);
    spnFlashLength_->setObjectName("spnFlashLength");
    spnFlashLength_->setSingleStep(static_cast<int>(kTransferBlock));
    spnFlashLength_->setFixedWidth(kNumberSpinWidth);
    grid->addWidget(spnFlashLength_, 1, 1, Qt::AlignLeft);
    grid->addWidget(namedLabel("lblFlashDosya", qtext(g, UDil::sFileName), readBox), 2, 0);
    EditFileName_ = new QLineEdit(readBox);
    EditFileName_->setObjectName("EditFileName");
    grid->addWidget(EditFileName_, 2, 1);
    auto* btnOlustur = new QPushButton(qtext(g, UDil::sCreateFile), readBox);
    btnOlustur->setObjectName("btnOlustur");
    grid->addWidget(btnOlustur, 2, 2);
    QLabel* lblFlash0 = namedLabel("lblFlash0", qtext(g, UDil::sFlash50Note), readBox);
    lblFlash0->setWordWrap(true);
    grid->addWidget(lblFlash0, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    body()->addWidget(readBox);
    QProgressBar* bar = addProgressGroup("PrgBarSetupYukle");
    lblSonuc_ = namedLabel("lblSonuc", QString(), bar->parentWidget());
    bar->parentWidget()->layout()->addWidget(lblSonuc_);
    body()->addStretch(1);

    lockWhileRunning(spnFlashAdrRead_);
    lockWhileRunning(spnFlashLength_);
    lockWhileRunning(EditFileName_);
    lockWhileRunning(btnOlustur);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(btnOlustur, &QPushButton::clicked, this, &TFFlashRead::btnOlusturClick);
    connect(toolAction("aFlashOku"), &QAction::triggered, this, &TFFlashRead::aFlashOkuExecute);
    setDefaultAction(toolAction("aFlashOku"));
    resize(kPageSize);
}

void TFFlashRead::btnOlusturClick() {
    // chooseFile_ must hold a callable, since calling an empty std::function throws. A cancelled
    // choice returns an empty string and leaves the earlier name in place.
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sTextFileFilter)));
    if (!file.isEmpty()) EditFileName_->setText(file);
}

void TFFlashRead::aFlashOkuExecute() {
    const FlashReadRequest request{static_cast<std::uint32_t>(spnFlashAdrRead_->value()),
                                   static_cast<std::uint32_t>(spnFlashLength_->value()),
                                   EditFileName_->text().trimmed().toStdString()};
    lblSonuc_->clear();
    FlashTransferOutcome read;
    // A failed version read leaves the status timer stopped until the page closes.
    runOnTerminal([&](UiHooks& ui) {
        read = readFlashToFile(ctx_.operation(ui), address(), request);
        return !read.versionReadFailed;
    });
    // The bar is back at 0 at the end: the label says how the read ended.
    lblSonuc_->setText(read.succeeded() ? qtext(ctx_.g, kBytesWritten).arg(read.bytesDone).arg(qs(request.file.string()))
                                        : qs(outcomeText(ctx_.g, read)));
}

}  // namespace zet
