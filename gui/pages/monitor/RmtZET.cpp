#include "gui/pages/monitor/RmtZET.h"

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "core/shell/UDil.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

// The terminal's display: pale green lines on a dark grey panel, in a fixed-width font.
const QColor kPanelColour{60, 60, 60};
const QColor kLineColour{167, 200, 134};
constexpr int kLineFontPixels = 16;
constexpr int kLineMargin = 4;
constexpr int kPanelMargin = 10;

// The keypad copy, five keys a row as on the terminal: the function keys, then the digits with the
// editing keys and the arrows beside them.
constexpr const char* kKeypadRows[][5] = {
    {"cxButton5", "cxButton6", "cxButton7", "cxButton8", "cxButton9"},
    {"b1", "b2", "b3", "cxButton4", "cxButton1"},
    {"b4", "b5", "b6", "cxButton13", "cxButton10"},
    {"b7", "b8", "b9", "cxButton17", "cxButton3"},
    {"cxButton18", "b0", "cxButton20", "cxButton21", "cxButton2"},
};
const QSize kKeySize{72, 44};

QFont displayFont() {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(kLineFontPixels);
    return font;
}

}  // namespace

TFRmtZET::TFRmtZET(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FRmtZET", UDil::sRemoteAccess, {{"aPrmEkran", UDil::sParameterScreen}}, parent,
                   StatusPolling{kRemoteTickMs, 0}),
      screen_(ctx.remote) {
    const ProjectGlobals& g = ctx_.g;

    auto* panel = new QFrame(this);
    panel->setObjectName("pnlEkran");
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(panelPalette);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    panelColumn->setSpacing(0);
    const QFont font = displayFont();
    const int lineWidth = QFontMetrics(font).horizontalAdvance(QString(kScreenLineWidth, QLatin1Char('W'))) + 2 * kLineMargin;
    for (std::size_t n = 0; n < kScreenLines; ++n) {
        auto* line = plainLabel(panel);
        line->setObjectName(QStringLiteral("lbl%1").arg(n + 1));
        line->setFont(font);
        line->setAutoFillBackground(true);
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, kLineColour);
        linePalette.setColor(QPalette::WindowText, Qt::black);
        line->setPalette(linePalette);
        line->setContentsMargins(kLineMargin, 0, kLineMargin, 0);
        line->setFixedSize(lineWidth, QFontMetrics(font).height());
        line->setTextFormat(Qt::PlainText);
        panelColumn->addWidget(line);
        lines_[n] = line;
    }

    auto* keypad = new QGridLayout;
    for (int row = 0; row < static_cast<int>(std::size(kKeypadRows)); ++row) {
        for (int column = 0; column < static_cast<int>(std::size(kKeypadRows[row])); ++column) {
            const char* name = kKeypadRows[row][column];
            const auto key = std::find_if(remoteKeys().begin(), remoteKeys().end(),
                                          [name](const RemoteKey& k) { return std::string_view(k.objectName) == name; });
            auto* button = new QPushButton(qs(remoteKeyCaption(g, *key)), this);
            button->setObjectName(name);
            button->setFixedSize(kKeySize);
            button->setFocusPolicy(Qt::NoFocus);
            const std::uint8_t code = key->code;
            connect(button, &QPushButton::clicked, this, [this, code] {
                const std::uint8_t at = address();
                line().run([this, at, code] { pressRemoteKey(ctx_.port, at, code); });
            });
            keypad->addWidget(button, row, column);
        }
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(kPanelMargin);
    row->addWidget(panel, 0, Qt::AlignTop);
    row->addLayout(keypad);
    row->addStretch(1);
    body()->addLayout(row);

    connect(toolAction("aPrmEkran"), &QAction::triggered, this, &TFRmtZET::aPrmEkranExecute);
    addressChanged();
    clearDisplay();
    // The window keeps the size its contents need: nothing on it grows.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFRmtZET::addressChanged() {
    const std::uint8_t at = address();
    showVersions(line().call([this, at] { return screen_.refreshAddress(ctx_.port, at); }));
}

void TFRmtZET::statusTick() {
    const std::uint8_t at = address();
    // The mirror's exchanges are one job on the line's thread; the window draws what it brought.
    const RemoteScreen::Tick tick = line().call([this, at] { return screen_.tick(ctx_.port, at); });
    if (tick.versions) showVersions(*tick.versions);
    showStatus(tick.statusText);
    using Display = RemoteScreen::Tick::Display;
    if (tick.display == Display::Blank) clearDisplay();
    if (tick.display == Display::Draw)
        for (std::size_t n = 0; n < kScreenLines; ++n) lines_[n]->setText(outsideText(tick.lines[n]));
}

void TFRmtZET::clearDisplay() {
    for (QLabel* line : lines_) line->clear();
}

void TFRmtZET::aPrmEkranExecute() {
    const std::uint8_t at = address();
    runOnTerminal([this, at](UiHooks&) {
        openParameterScreen(ctx_.port, at);
        return true;
    });
}

}  // namespace zet
