// zettools: the service and production-test program for ZET terminals, as one main window from
// which every function starts as a short wizard.
//
//   zettools [--lang tr|en] [--simulate [SCENARIO]] [--production] [--render-pages DIR] [--scale FACTOR]
//
// Exit status: 0 after the main window closed (or the pictures were written), 1 when a scenario or
// a picture fails, 2 for a command line that cannot be understood.

#include <CLI/CLI.hpp>

#include <QApplication>
#include <QByteArray>
#include <QIcon>

#include <iostream>
#include <memory>

#include "gui/catalog/BuiltPages.h"
#include "gui/render/RenderPages.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"
#include "gui/shell/mainZETTools.h"
#include "sim/Scenario.h"
#include "sim/SimSerialLine.h"

namespace {

using namespace zet;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kSimulatedCom = 1;

struct Options {
    std::string lang;
    bool simulate = false;
    std::string scenario;   // empty: the demo line
    std::string renderDir;  // non-empty: write the pictures and end
    bool production = false;  // the hardware-test button shown
    double scale = 1;         // only when given: else Qt's own factor for the screen
};

// Below half size the texts are no longer readable; above four times the main window no longer fits
// a screen.
constexpr double kLowestScale = 0.5;
constexpr double kHighestScale = 4;

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"zettools: the ZET terminal service tool"};
    // Qt's own options (-platform, -style, ...) pass on to Qt.
    cli.allow_extras();
    Options options;
    CLI::Option* simulate =
        cli.add_option("--simulate", options.scenario,
                       "the simulated line behind COM 1: the demo line, or the line a scenario file describes")
            ->expected(0, 1)
            ->type_name("[SCENARIO]");
    cli.add_option("--lang", options.lang, "language of the texts (default: the config file's, else tr)")
        ->check(CLI::IsMember({"tr", "en"}));
    cli.add_flag("--production", options.production,
                 "show the hardware-test button (ZET Hw Test: the full production test) for a production station");
    cli.add_option("--render-pages", options.renderDir, "write a PNG of every window into DIR and end")
        ->type_name("DIR");
    CLI::Option* scale =
        cli.add_option("--scale", options.scale,
                       "draw every window this many times larger, as on a high-DPI screen (e.g. 1.5 or 2)")
            ->check(CLI::Range(kLowestScale, kHighestScale))
            ->type_name("FACTOR");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    options.simulate = simulate->count() > 0;

    // Qt reads the factor once, as the application starts.
    if (scale->count() > 0) qputenv("QT_SCALE_FACTOR", QByteArray::number(options.scale));

    // Pictures are made without a screen unless a platform was asked for.
    if (!options.renderDir.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZETTools");
    // The desktop entry (zettools.desktop) and the icon the taskbar shows for the window; the picture
    // is the package's icon drawn at 128 pixels, which Qt reads without an SVG plugin.
    QGuiApplication::setDesktopFileName("zettools");
    QApplication::setWindowIcon(QIcon(":/zettools-128.png"));

    AppCore core;
    for (const auto& problem : core.start(options.lang)) std::cerr << "zettools: " << problem << "\n";
    ProjectGlobals& g = core.g;
    // Both language indexes are set before any window exists.
    SetMessageLanguage(g.languageIndex);

    if (!options.renderDir.empty()) {
        QString error;
        if (RenderPages(QString::fromStdString(options.renderDir), g.languageIndex, error)) return kExitOk;
        std::cerr << "zettools: " << error.toStdString() << "\n";
        return kExitFailed;
    }

    // The last port and rate, and the folders of the last files, from the state file of the desktop program.
    core.loadDesktopState();
    keepFileFoldersIn(&core.desktop);

    // Shown by the window once the exchange that failed to log is over (exchanges run on the line's
    // thread): an exchange never waits on a dialog.
    g.onFirstLogFailure = [](const std::string& text) {
        QMetaObject::invokeMethod(qApp, [message = qs(text)] { WarningDialog(message); }, Qt::QueuedConnection);
    };

    std::unique_ptr<sim::SimLine> line;
    std::unique_ptr<sim::SimOpener> simulatedPorts;
    if (options.simulate) {
        std::string error;
        line = options.scenario.empty() ? sim::demoLine() : sim::loadScenario(options.scenario, error);
        if (!line) {
            std::cerr << "zettools: " << error << "\n";
            return kExitFailed;
        }
        // Real ports stay usable on the other COM numbers.
        simulatedPorts = std::make_unique<sim::SimOpener>(*line, core.clock(), &core.systemPorts());
        core.useOpener(*simulatedPorts);
        g.portMap.set(kSimulatedCom, sim::kSimulatedDevice);
    }
    ZETListMemory listMemory;
    LineWorker lineWorker;
    AppContext ctx = contextOf(core, listMemory, lineWorker);

    TFMain main(ctx, BuiltPages(ctx));
    if (options.production) main.showHardwareTests();
    main.showMaximized();
    const int status = QApplication::exec();
    // What is still open closes where it was opened.
    lineWorker.run([&core] {
        core.port.ClosePort();
        core.channels.CloseAllChannels();
    });
    return status;
}
