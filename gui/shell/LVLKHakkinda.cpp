/*
 * Builds and shows a small modal box of caption and value pairs on a white panel. ShowAbout hands
 * the build's version string to the TFAbout constructor, which fills in the lines and then fixes
 * the window's size from the finished layout. The box has no button, so it is left by a key or by
 * its close box, and ShowAbout ignores which one it was.
 */
#include "gui/shell/LVLKHakkinda.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "core/shell/AboutText.h"
#include "core/shell/UDil.h"

#ifndef ZET_FILE_VERSION
#error "ZET_FILE_VERSION comes from the build (CMake project version)"
#endif

namespace zet {

namespace {

constexpr int kLabelPixelSize = 13;
constexpr int kPanelMargin = 16;
constexpr int kMinimumWidth = 360;
// The values carry the colon themselves, so the captions in the left column need none.
constexpr const char* kProgramName = ": ZETTools";
constexpr const char* kProducer = ": Velka";
// No contact data is known for this build; the lines stay in place, empty.
constexpr const char* kNoContact = ": -";

}  // namespace

std::optional<std::string> ProgramFileVersion() { return std::string(ZET_FILE_VERSION); }

TFAbout::TFAbout(std::uint8_t languageIndex, const std::optional<std::string>& fileVersion, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FAbout");
    setWindowTitle(QString::fromUtf8("Hakkında ..."));

    auto* panel = new QFrame(this);
    panel->setObjectName("pnlAbout");
    // A child widget does not paint its palette's background by itself; without this the panel
    // would not turn white.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    // Set together with the white background, so the text stays readable under a dark desktop
    // theme.
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(kLabelPixelSize);
    // The labels made below as children of the panel inherit this font and palette.
    panel->setFont(bold);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    grid->setHorizontalSpacing(kPanelMargin);
    int row = 0;
    // Each call fills one grid row and moves `row` on, so the order of the calls is the order on
    // screen.
    const auto addLine = [&](const char* captionName, const QString& caption, const char* valueName,
                             const QString& value) {
        auto* c = plainLabel(caption, panel);
        c->setObjectName(captionName);
        auto* v = plainLabel(value, panel);
        v->setObjectName(valueName);
        grid->addWidget(c, row, 0);
        grid->addWidget(v, row, 1);
        ++row;
    };
    const auto text = [languageIndex](const TextPair& pair) { return qtext(languageIndex, pair); };
    addLine("lblUygulama", text(UDil::sApplication), "lblUygulamaAdi", kProgramName);
    addLine("lblModul", text(UDil::sModule), "lblModulAdi", kProgramName);
    addLine("lblUyarlama", text(UDil::sAdaptation), "lblVersion", qs(AboutVersionText(fileVersion)));
    addLine("lblUretici", text(UDil::sProducer), "lblUreticiAdi", kProducer);
    addLine("lblWeb", "Web", "lblWebAdresi", kNoContact);
    addLine("lblEposta", "E-Posta", "lblEpostaAdresi", kNoContact);
    addLine("lblTelefon", text(UDil::sTelephone), "lblTelefonNo", kNoContact);
    addLine("lblFax", text(UDil::sFax), "lblFaxNo", kNoContact);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // Must follow the last addLine, as the size hint counts the rows present. A hint of 300 by 200
    // becomes 360 by 200; one wider than 360 is kept.
    setFixedSize(sizeHint().expandedTo(QSize(kMinimumWidth, 0)));
}

void TFAbout::keyPressEvent(QKeyEvent* event) {
    // Escape ends the box as accepted too, where QDialog would reject it. Key_Enter is the
    // keypad's key.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowAbout(std::uint8_t languageIndex) {
    TFAbout about(languageIndex, ProgramFileVersion());
    about.exec();
}

}  // namespace zet
