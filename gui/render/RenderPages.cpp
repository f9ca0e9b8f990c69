#include "gui/render/RenderPages.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <set>

#include "core/formats/DifRecord.h"
#include "core/pages/common/ListReport.h"
#include "core/shell/LVLKDil.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UDil.h"
#include "core/shell/UiHooks.h"
#include "gui/catalog/BuiltPages.h"
#include "gui/catalog/PageIndex.h"
#include "gui/pages/hwtest/FullTest.h"
#include "gui/pages/hwtest/OsdZETBiosLoader.h"
#include "gui/pages/hwtest/OsdZETTest.h"
#include "gui/pages/hwtest/TestFRAM.h"
#include "gui/pages/hwtest/TestFlash.h"
#include "gui/pages/hwtest/TestFullFlash.h"
#include "gui/pages/hwtest/TestMembran.h"
#include "gui/pages/hwtest/TestNVRAM.h"
#include "gui/pages/loading/BiosLoader.h"
#include "gui/pages/loading/FIFOReset.h"
#include "gui/pages/loading/ITFInitialValue.h"
#include "gui/pages/loading/ITLoad.h"
#include "gui/pages/loading/ITReset.h"
#include "gui/pages/memory/DICondition.h"
#include "gui/pages/memory/FIFORecords.h"
#include "gui/pages/memory/FlashDeleteSector.h"
#include "gui/pages/memory/FlashPassword.h"
#include "gui/pages/memory/FlashRead.h"
#include "gui/pages/memory/FlashReadKK.h"
#include "gui/pages/memory/FlashWrite.h"
#include "gui/pages/memory/FlashWriteKK.h"
#include "gui/pages/memory/NVRAM2.h"
#include "gui/pages/memory/ZETSerialNo.h"
#include "gui/pages/monitor/CntrRecordHizli.h"
#include "gui/pages/monitor/DIGraphic.h"
#include "gui/pages/monitor/DiChart.h"
#include "gui/pages/monitor/Graphic1.h"
#include "gui/pages/monitor/Graphic2.h"
#include "gui/pages/monitor/Modbus.h"
#include "gui/pages/monitor/RmtZET.h"
#include "gui/pages/monitor/SimpleMonitor2.h"
#include "gui/pages/network/ComPort.h"
#include "gui/pages/network/ComPortScan.h"
#include "gui/pages/network/NetScan2.h"
#include "gui/pages/network/NetScanDevreyeAlma2.h"
#include "gui/pages/network/NetTestDevreyeAlma2.h"
#include "gui/pages/network/ZETList.h"
#include "gui/pages/parameters/Andon.h"
#include "gui/pages/parameters/AndonParametreOku.h"
#include "gui/pages/parameters/Parametre2.h"
#include "gui/pages/parameters/Parametre3.h"
#include "gui/pages/parameters/Parametre4.h"
#include "gui/pages/parameters/SetParametre.h"
#include "gui/shell/LVLKHakkinda.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "gui/shell/mainZETTools.h"
#include "sim/Scenario.h"
#include "sim/SimSerialLine.h"

namespace zet {

namespace {

const QSize kMainWindowSize{1024, 640};
// A COM number that nothing stands behind in the demo session, for the port error picture.
constexpr int kUnmappedCom = 3;

// Hands each window, shown and laid out, to the visitor.
class Renderer {
public:
    Renderer(const WindowVisitor& visit, QString& error) : visit_(visit), error_(error) {}

    bool visit(QWidget& window, const QString& name) {
        window.show();
        QApplication::processEvents();
        drawn_.insert(name);
        const bool ok = visit_(window, name, error_);
        window.close();
        return ok;
    }

    // A menu is drawn as it would open, without being shown.
    bool visitMenu(QMenu& menu, const QString& name) {
        menu.ensurePolished();
        menu.adjustSize();
        return visit_(menu, name, error_);
    }

    // Every page of the page index was visited, under its form's name; otherwise `error` names the
    // first one missing.
    bool visitedEveryIndexedPage() {
        for (const PageIndexRow& row : PageIndex()) {
            const QString form = QString::fromLatin1(row.form.data(), static_cast<qsizetype>(row.form.size()));
            if (row.part.empty() && !drawn_.contains(form)) {
                error_ = "no picture of the page " + form;
                return false;
            }
        }
        return true;
    }

private:
    const WindowVisitor& visit_;
    QString& error_;
    std::set<QString> drawn_;
};

// The demo line behind COM 1, on a virtual clock so that filling the pages takes no time.
struct DemoSession {
    VirtualClock clock;
    AppCore core;
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    ProjectGlobals& g = core.g;
    ZET& port = core.port;
    ZETListMemory listMemory;
    LineWorker lineWorker;
    AppContext ctx = contextOf(core, listMemory, lineWorker);

    DemoSession(DataHome home, std::uint8_t languageIndex) : core(std::move(home), clock) {
        core.useOpener(opener);
        g.languageIndex = languageIndex;
        g.portMap.set(1, sim::kSimulatedDevice);
        g.receiveMode = kReceiveFramed;
    }
};

// Asks each terminal of the demo line for its identity, as a scan would, and keeps who answered
// in the scan result. Returns one line per terminal for a summary message.
QString identifyDemoTerminals(DemoSession& s) {
    QString summary;
    std::set<std::uint8_t> addresses;
    for (const auto& terminal : s.line->terminals()) addresses.insert(terminal->address());
    s.lineWorker.run([&] {
        if (s.port.OpenPort(1, kBaudIndex115200) != 0) return;
        s.g.scanResult[0] = 1;
        for (const std::uint8_t address : addresses) {
            const std::uint8_t result = s.port.ReadIdentity(address);
            if (result == 0) s.g.scanResult[address] = 1;
            const std::string head = listSummaryHead(address);
            const std::string text = result == 0 ? s.g.text(UDil::sTamam) : ResultText(s.g, result);
            summary += qs(head + text) + "\r";
        }
        s.port.ClosePort();
    });
    return summary;
}

// The parameter page on the demo terminals 1..6 (every parameter family) after one poll, with
// fields typed, and its three dialogs with values that set most of their controls.
bool renderParameterPages(DemoSession& s, Renderer& r) {
    constexpr int kOnePollMs = 350;
    s.g.targetList.addresses = {1, 2, 3, 4, 5, 6};
    s.g.targetAddress = 1;
    TFSetParametre page(s.ctx);
    page.show();
    QEventLoop wait;
    QTimer::singleShot(kOnePollMs, &wait, &QEventLoop::quit);
    wait.exec();
    page.findChild<QLineEdit*>("ePrm1")->setText("500");
    page.findChild<QLineEdit*>("ePrm2")->setText("138");
    if (!r.visit(page, "TFSetParametre")) return false;

    TFParametre2 p2(s.ctx, ParameterDialogMode::Embedded, 0x8A);
    p2.fillControls();
    if (!r.visit(p2, "TFParametre2")) return false;
    TFParametre3 p3(s.ctx, ParameterDialogMode::Embedded, 0x0A1F);
    p3.fillControls();
    if (!r.visit(p3, "TFParametre3")) return false;
    TFParametre4 p4(s.ctx, 5);
    p4.fillControls();
    return r.visit(p4, "TFParametre4");
}

// Both scan pages after a scan of the demo line, one row selected to show the selection colours.
bool renderScanPages(DemoSession& s, Renderer& r) {
    // The pictures show the Turkish number format, in which only the 19,200 bit/s row is red.
    const QLocale shown = s.g.languageIndex == 0 ? QLocale(QLocale::Turkish, QLocale::Turkey) : QLocale();
    TFNetScan2 detailed(s.ctx);
    detailed.grid()->setLocale(shown);
    detailed.show();
    detailed.findChild<QAction*>("aBasla")->trigger();
    detailed.grid()->selectRow(1);
    // The service menu as it opens over the selected row.
    detailed.preparePopupMenu();
    if (!r.visitMenu(*detailed.popupMenu(), "PopupMenu1")) return false;
    if (!r.visit(detailed, "TFNetScan2")) return false;
    TFNetScanDevreyeAlma2 commissioning(s.ctx);
    commissioning.grid()->setLocale(shown);
    commissioning.show();
    commissioning.findChild<QAction*>("aBasla")->trigger();
    commissioning.grid()->selectRow(1);
    return r.visit(commissioning, "TFNetScanDevreyeAlma2");
}

// The network test on the demo line after a few passes, with the OSD test on: a counting terminal,
// one with an OSD unit, a noisy one and an address nobody answers.
bool renderNetworkTest(DemoSession& s, Renderer& r) {
    constexpr int kPasses = 12;
    s.g.targetList.addresses = {1, 2, 5, 40, 99};
    s.g.baudIndex = kBaudIndex115200;
    TFNetTestDevreyeAlma2 page(s.ctx, nullptr, false);
    page.findChild<QCheckBox*>("ChkOsd")->setChecked(true);
    for (int i = 0; i < kPasses; ++i) {
        if (i % 5 == 1) page.tick1Second();
        page.runPass();
        s.clock.advance(std::chrono::milliseconds(200));
    }
    return r.visit(page, "TFNetTestDevreyeAlma2");
}

// The OSD pages over terminals 1..3 (the unit hangs on 2): the loader with its file named, the test
// screen loaded and refreshed once.
bool renderOsdPages(DemoSession& s, Renderer& r) {
    s.g.targetList.addresses = {1, 2, 3};
    s.g.comPortNumber = 1;
    s.g.baudIndex = kBaudIndex115200;
    setSettingsLine(s.g, kSettingsOsdBiosFile, "/home/teknisyen/osd/osdzet-1.06.eeprom");
    {
        TFOsdZETBiosLoader loader(s.ctx);
        if (!r.visit(loader, "TFOsdZETBiosLoader")) return false;
    }
    TFOsdZETTest test(s.ctx);
    test.findChild<QAction*>("aBasla")->trigger();
    test.Timer1Timer();
    return r.visit(test, "TFOsdZETTest");
}

// The IT pages over a list long enough to wrap (20 addresses a line), the IT load with a file chosen.
bool renderItPages(DemoSession& s, Renderer& r) {
    s.g.targetList.addresses.clear();
    for (std::uint8_t a = 1; a <= 24; ++a) s.g.targetList.addresses.push_back(a);
    s.g.targetAddress = 1;
    setSettingsLine(s.g, kSettingsItFile, "/home/teknisyen/itf/hat3-montaj.itf");
    TFITLoad load(s.ctx);
    if (!r.visit(load, "TFITLoad")) return false;
    TFITReset reset(s.ctx);
    if (!r.visit(reset, "TFITReset")) return false;
    TFFIFOReset fifo(s.ctx);
    if (!r.visit(fifo, "TFFIFOReset")) return false;
    TFITFInitialValue initialValues(s.ctx);
    return r.visit(initialValues, "TFITFInitialValue");
}

// The flash pages on terminal 1 after a status tick, each with a file chosen and a start address.
bool renderFlashPages(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 1;
    TFFlashWrite write(s.ctx);
    write.Timer1Timer();
    write.findChild<QSpinBox*>("spnFlashAdrWrite")->setValue(4096);
    write.findChild<QLineEdit*>("EditFileName")->setText("/home/teknisyen/hat3/hata-kodlari.msj");
    if (!r.visit(write, "TFFlashWrite")) return false;
    TFFlashRead read(s.ctx);
    read.Timer1Timer();
    read.findChild<QSpinBox*>("spnFlashAdrRead")->setValue(4096);
    read.findChild<QSpinBox*>("spnFlashLength")->setValue(1024);
    read.findChild<QLineEdit*>("EditFileName")->setText("/home/teknisyen/hat3/zet1-flash.txt");
    return r.visit(read, "TFFlashRead");
}

// The QC pages on terminal 1 with their files named; the NVRAM page after reading terminal 5's bytes.
bool renderQcAndNvramPages(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 1;
    setSettingsLine(s.g, kSettingsQcFile, "/home/teknisyen/hat3/hata-kodlari.msj");
    TFFlashWriteKK write(s.ctx);
    write.Timer1Timer();
    if (!r.visit(write, "TFFlashWriteKK")) return false;
    TFFlashReadKK read(s.ctx);
    read.Timer1Timer();
    read.findChild<QLineEdit*>("EditFileName")->setText("/home/teknisyen/hat3/zet1-kk.txt");
    if (!r.visit(read, "TFFlashReadKK")) return false;
    s.g.targetAddress = 5;
    TFNVRAM2 nvram(s.ctx);
    nvram.Timer1Timer();
    nvram.findChild<QPushButton*>("btnNVRAMoku")->click();
    return r.visit(nvram, "TFNVRAM2");
}

// The FIFO viewer on terminal 6 after a status tick, every record read (the third one damaged, red)
// and the second selected.
bool renderFifoPage(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 6;
    TFFIFORecords fifo(s.ctx);
    fifo.Timer1Timer();
    fifo.findChild<QPushButton*>("btnKayitOku")->click();
    fifo.findChild<QTableWidget*>("GrdRecList")->selectRow(1);
    return r.visit(fifo, "TFFIFORecords");
}

// The sector page on terminal 5 after one poll, a range typed; the password page over a list that
// wraps, the password typed (it shows masked).
bool renderSectorPages(DemoSession& s, Renderer& r) {
    constexpr int kOnePollMs = 350;
    s.g.targetAddress = 5;
    TFFlashDeleteSector sector(s.ctx);
    sector.show();
    QEventLoop wait;
    QTimer::singleShot(kOnePollMs, &wait, &QEventLoop::quit);
    wait.exec();
    sector.findChild<QSpinBox*>("spnStartSektorAdr")->setValue(5);
    sector.findChild<QSpinBox*>("spnEndSektorAdr")->setValue(7);
    if (!r.visit(sector, "TFFlashDeleteSector")) return false;

    s.g.targetList.addresses.clear();
    for (std::uint8_t a = 1; a <= 22; ++a) s.g.targetList.addresses.push_back(a);
    TFFlashPassword password(s.ctx);
    password.findChild<QLineEdit*>("txtPassword")->setText("1234");
    password.findChild<QLineEdit*>("txtPasswordAgain")->setText("1234");
    return r.visit(password, "TFFlashPassword");
}

// The DI condition page on terminal 5 after a status tick, a file named, over a list of the demo line's
// 5.0 terminals; the serial number page over the same list with a whole start typed.
bool renderDiAndSerialPages(DemoSession& s, Renderer& r) {
    s.g.targetList.addresses = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 20, 30, 40, 41, 50, 51, 52, 53};
    s.g.targetAddress = 5;
    TFDICondition di(s.ctx);
    di.Timer1Timer();
    di.findChild<QLineEdit*>("editFileName")->setText("/home/teknisyen/hat3/di-kosullari.hex");
    if (!r.visit(di, "TFDICondition")) return false;
    TFZETSerialNo serial(s.ctx);
    serial.findChild<QLineEdit*>("EditSerialNo")->setText("50-12-34-001");
    return r.visit(serial, "TFZETSerialNo");
}

// The full test after a run of the memory and card steps on the new terminal at 11, whose card has a
// dead relay: step 11 fails and stays bold; and the keypad test page.
bool renderProductionTestPages(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 11;
    TFFullTest full(s.ctx);
    full.setSeed(1);
    for (int n : {1, 12}) full.findChild<QCheckBox*>(QStringLiteral("chk%1").arg(n))->setChecked(false);
    full.findChild<QAction*>("aBasla")->trigger();
    if (!r.visit(full, "TFFullTest")) return false;
    s.g.targetAddress = 10;
    TFTestMembran keypad(s.ctx);
    keypad.Timer1Timer();
    return r.visit(keypad, "TFTestMembran");
}

// The memory test pages on the 5.0 terminal 5 after a status tick; the full flash test with its backup
// kept in a file.
bool renderMemoryTestPages(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 5;
    TFTestFlash flash(s.ctx);
    flash.Timer1Timer();
    if (!r.visit(flash, "TFTestFlash")) return false;
    TFTestFullFlash fullFlash(s.ctx);
    fullFlash.Timer1Timer();
    fullFlash.findChild<QCheckBox*>("chkyedek")->setChecked(true);
    fullFlash.findChild<QLineEdit*>("edtYedekDosya")->setText("/home/teknisyen/hat3/zet5-flash.bin");
    if (!r.visit(fullFlash, "TFTestFullFlash")) return false;
    TFTestNVRAM nvram(s.ctx);
    nvram.Timer1Timer();
    if (!r.visit(nvram, "TFTestNVRAM")) return false;
    TFTestFRAM fram(s.ctx);
    fram.Timer1Timer();
    return r.visit(fram, "TFTestFRAM");
}

// The simple monitor on terminal 1 while it counts: inputs 1 and 3 on, a keypad entry typed, a line
// from its serial port and a text from its PS/2 keyboard;
// then on the encoder terminal at 9.
bool renderSimpleMonitorPages(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 1;
    {
        TFSimpleMonitor2 monitor(s.ctx);
        sim::BasicState& terminal = s.line->find(1)->state().basic;
        s.lineWorker.run([&s] { s.port.RequestNumericInput(1, 2); });
        terminal.typeEntry("1250");
        terminal.inputs = 0x05;
        const std::string_view serial = "OK 123\r\n";
        const std::string_view keyboard = "barkod 42\r";
        terminal.receiveSerial(std::span(reinterpret_cast<const std::uint8_t*>(serial.data()), serial.size()));
        terminal.receivePs2(std::span(reinterpret_cast<const std::uint8_t*>(keyboard.data()), keyboard.size()));
        monitor.Timer1Timer();
        if (!r.visit(monitor, "TFSimpleMonitor2")) return false;
    }
    s.g.targetAddress = 9;
    TFSimpleMonitor2 encoder(s.ctx);
    encoder.Timer1Timer();
    const bool saved = r.visit(encoder, "TFSimpleMonitor2-encoder");
    // The layout is kept for the program's run; the pages after these start from the plain one again.
    s.ctx.monitor = MonitorMemory{};
    return saved;
}

// The Andon pages: terminal 30 (machine groups) with calls on machines 2, 5 and 12, terminal 31 (a byte
// a machine) with a call on machine 3, and the parameter block of 30 as read back.
bool renderAndonPages(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 30;
    s.line->find(30)->state().basic.andonOutputs = {0, 0b100, 0, 0, 0b1, 0, 0, 0, 0, 0, 0, 0b1000000};
    {
        TFAndon zet(s.ctx);
        zet.Timer1Timer();
        // The dialog reads through the page's port, which closes when the page's picture is taken.
        TFAndonParametreOku parameters(s.ctx);
        SilentUi quiet;
        parameters.load(quiet);
        if (!r.visit(parameters, "TFAndonParametreOku")) return false;
        if (!r.visit(zet, "TFAndon")) return false;
    }
    s.line->find(30)->state().basic.andonOutputs.clear();
    s.g.targetAddress = 31;
    if (sim::SimTerminal* seri = s.line->find(31)) seri->state().basic.andonOutputs = {0, 0, 0, 0b101};
    TFAndonSeri seri(s.ctx);
    seri.Timer1Timer();
    return r.visit(seri, "TFAndonSeri");
}

// The Modbus page on terminal 4 (a model-3 meter at RTU address 1) after an instant power and an
// energy reading.
bool renderModbusPage(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 4;
    s.ctx.modbus = ModbusMemory{};
    s.ctx.modbus.model = 3;
    TFModbus page(s.ctx);
    for (const char* reading : {"eAnlikGuc", "eEnerjiSayac"}) {
        page.findChild<QPushButton*>(reading)->click();
        for (int poll = 0; poll < 4; ++poll) {
            s.clock.advance(std::chrono::milliseconds(kModbusPollMs));
            page.Timer1Timer();
        }
    }
    const bool saved = r.visit(page, "TFModbus");
    // The buffer and the model are kept for the program's run; later pictures start afresh.
    s.ctx.modbus = ModbusMemory{};
    return saved;
}

// The remote-access page on terminal 1 after one tick, its display showing a production screen.
bool renderRemotePage(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 1;
    TFRmtZET remote(s.ctx);
    const char* screen[] = {"HAT 3   PRES 12     ", "Vardiya: 2          ", "Sayaç 1:      18240 ",
                            "Sayaç 2:        312 ", "Hız:      42 ad/dk  ", "                    ",
                            "Durum: ÇALIŞIYOR    ", "F1:Menü  F5:Duruş   "};
    s.lineWorker.run([&] {
        for (std::uint8_t n = 0; n < std::size(screen); ++n) s.port.WriteDisplayLine(1, n + 1, screen[n]);
    });
    remote.Timer1Timer();
    return r.visit(remote, "TFRmtZET");
}

// The fast recording of terminals 1, 3 and 4 after a short run (terminal 1 counts on the demo
// line), stopped as "Dur" stops it; the record file goes to the session's own folder.
bool renderRecordingPage(DemoSession& s, Renderer& r) {
    constexpr int kRunMs = 150;
    s.g.targetList.addresses = {1, 3, 4};
    s.g.baudIndex = kBaudIndex115200;
    const std::filesystem::path folder = s.g.home.channelLog().parent_path();
    std::filesystem::create_directories(folder);
    TFCntrRecordHizli page(s.ctx);
    page.findChild<QLineEdit*>("EditFileName")->setText(QString::fromStdString((folder / "DI.dif").string()));
    page.show();
    // The demo line answers at once on the virtual clock: let the clock run, so the run lasts a while.
    QTimer clockRuns;
    QObject::connect(&clockRuns, &QTimer::timeout, [&s] { s.clock.advance(std::chrono::milliseconds(500)); });
    clockRuns.start(5);
    QTimer::singleShot(kRunMs, &page, [&page] { page.findChild<QAction*>("aStop")->trigger(); });
    page.findChild<QAction*>("aSayacli")->trigger();
    return r.visit(page, "TFCntrRecordHizli");
}

// The counter graph's set-up page with counters 1, 2 and 3, then its chart on terminal 1: counters 1 and 2
// counted by the demo's operator, counter 3 in bursts, sampled every period until the lines hold 16 points.
bool renderGraphPages(DemoSession& s, Renderer& r) {
    s.g.targetAddress = 1;
    s.ctx.counterGraph = CounterGraphSettings{kGraphFirstPeriodMs, 0b00111, static_cast<int>(GraphKind::Instant)};
    TFGraphic1 setUp(s.ctx);
    if (!r.visit(setUp, "TFGraphic1")) return false;

    TFGraphic2 chart(s.ctx);
    sim::BasicState& terminal = s.line->find(1)->state().basic;
    terminal.counters = {12, 30, 0, 0, 0};
    constexpr int kBursts[] = {0, 3, 5, 1, 0, 0, 4, 6, 2, 0, 1, 3, 0, 5, 2, 0, 4};
    for (const int burst : kBursts) {
        terminal.counters[2] += burst;
        chart.Timer1Timer();
        chart.GraphicPeriodTimer();
        s.clock.advance(std::chrono::milliseconds(s.ctx.counterGraph.periodMs));
    }
    chart.Timer1Timer();
    return r.visit(chart, "TFGraphic2");
}

// A short recording of three terminals: a press cycling on DI1 with its counter, a guard door on DI2,
// a part sensor pulsing on DI3; terminal 12 misses a few cycles. Written as the recording writes it.
bool writeDemoRecording(const std::string& path) {
    DifFileWriter writer;
    int error = 0;
    if (!writer.create(path, error) || !writer.writeLine(difHeaderLine(1, {3, 7, 12}))) return false;
    const DateTimeValue start = *encodeDateTime(2026, 12, 16, 9, 41, 0, 0);
    constexpr double kMsPerDay = 86400000.0;
    std::array<std::int32_t, 5> counters{};
    int ms = 0;
    for (int cycle = 0; cycle < 36; ++cycle) {
        const bool press = cycle % 6 < 4;
        const bool door = cycle % 18 >= 12;
        const bool part = cycle % 3 == 1;
        // Each counter counts its input's rising edges; the press counts two strokes a cycle at times.
        if (cycle % 6 == 0) counters[0] += 1 + cycle % 12 / 6;
        if (cycle % 18 == 12) counters[1] += 1;
        if (part) counters[2] += 1;
        const int inputs = (press ? 1 : 0) | (door ? 2 : 0) | (part ? 4 : 0) | (cycle > 20 ? 16 : 0);
        const DifTerminalSample t3{3, true, inputs ^ 8, {counters[1], 0, 0, 0, 0}};
        const DifTerminalSample t7{7, true, inputs, counters};
        const DifTerminalSample t12{12, cycle % 9 != 5, cycle % 4 < 2 ? 1 : 0, {cycle, 0, 0, 0, 0}};
        if (!writer.writeLine(difDataLine(start + ms / kMsPerDay, {t3, t7, t12}))) return false;
        ms += 700 + (cycle * 37) % 900;
    }
    return writer.writeLine(difClosingLine(4812, ms)) && writer.close();
}

// The DI graph page on terminal 7 of the demo recording, its counter marks on, durations in seconds.
bool renderDiGraphic(DemoSession& s, Renderer& r, const QString& folder, QString& error) {
    const QString path = folder + "/DI.dif";
    if (!writeDemoRecording(path.toStdString())) {
        error = "cannot write " + path;
        return false;
    }
    setSettingsLine(s.g, kSettingsRecordFile, path.toStdString());
    TFDIGraphic page(s.ctx);
    auto* zets = page.findChild<QComboBox*>("cmbZETList");
    zets->setCurrentIndex(1);
    emit zets->activated(1);
    page.findChild<QComboBox*>("cmbBirim")->setCurrentIndex(1);
    page.findChild<QCheckBox*>("chksayac")->setChecked(true);
    // Two cursors around the second press cycle.
    auto* chart = page.findChild<DiChart*>("Chart1");
    const DiGraph& graph = *page.graph();
    const DiTrace& press = graph.traces[0];
    if (press.changes.size() > 3) {
        chart->setCursor(1, graph.times[press.changes[2]]);
        chart->setCursor(2, graph.times[press.changes[3]]);
    }
    return r.visit(page, "TFDIGraphic");
}

}  // namespace

bool RenderPages(const QString& dir, std::uint8_t languageIndex, QString& error) {
    if (!QDir().mkpath(dir)) {
        error = "cannot make the folder " + dir;
        return false;
    }
    const QDir folder(dir);
    const WindowVisitor savePicture = [&folder](QWidget& window, const QString& name, QString& failure) {
        const QString path = folder.filePath(name + ".png");
        // Drawn into memory, then written whole beside the path and renamed over it.
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !window.grab().save(&buffer, "PNG")) {
            failure = "cannot draw " + path;
            return false;
        }
        const std::string problem =
            writeWholeFile(path.toStdString(), std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
        if (problem.empty()) return true;
        failure = "cannot write " + QString::fromStdString(problem);
        return false;
    };
    return VisitPages(languageIndex, savePicture, error);
}

bool VisitPages(std::uint8_t languageIndex, const WindowVisitor& visit, QString& error) {
    // Nothing of the user's is read or written: settings and logs of this run go to a folder of their own.
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        error = "cannot make a temporary folder";
        return false;
    }
    DemoSession s(DataHome::inFolder(scratch.path().toStdString()), languageIndex);
    Renderer r(visit, error);
    const QString summary = identifyDemoTerminals(s);

    TFMain main(s.ctx, BuiltPages(s.ctx));
    main.resize(kMainWindowSize);
    if (!r.visit(main, "TFMain")) return false;
    if (!r.visitMenu(*main.findChild<QMenu*>("TBarOperations"), "TFMain-menu-operations")) return false;
    if (!r.visitMenu(*main.findChild<QMenu*>("PopupMenuZET"), "TFMain-popup-zet")) return false;

    TFuyari question(languageIndex);
    question.prepare(MessageButtons::YesNo, QString(),
                     qtext(s.g, UDil::sDataLossWarning) + "\r" + qtext(s.g, UDil::sConfirmContinue));
    if (!r.visit(question, "TFuyari-question")) return false;
    TFuyari info(languageIndex);
    info.prepare(MessageButtons::Ok, QString(), summary);
    if (!r.visit(info, "TFuyari-info")) return false;
    TFuyari oneLine(languageIndex);
    oneLine.prepare(MessageButtons::Ok, qtext(languageIndex, LVLKDil::sError),
                    qs(PortOpenFailureText(s.g, kUnmappedCom, static_cast<std::uint8_t>(OpenStep::Open))));
    if (!r.visit(oneLine, "TFuyari-error")) return false;

    TFAbout about(languageIndex, ProgramFileVersion());
    if (!r.visit(about, "TFAbout")) return false;

    TFComPort comPort(s.ctx);
    if (!r.visit(comPort, "TFComPort")) return false;
    TFComPortScan comPortScan(s.ctx);
    if (!r.visit(comPortScan, "TFComPortScan")) return false;

    // The scan's finds as the hand-built list, shown in the list mode.
    HandBuiltList found;
    for (int a = 1; a <= kHighestAddress; ++a)
        if (s.g.scanResult[static_cast<std::size_t>(a)] == 1) found.add(a);
    found.rememberIn(s.listMemory.handMadeList);
    s.listMemory.lastRangeStart = 1;
    s.listMemory.lastRangeEnd = 5;
    TFZETList zetList(s.ctx);
    zetList.findChild<QRadioButton*>("RadioList")->setChecked(true);
    zetList.findChild<QListWidget*>("lstZETTest")->setCurrentRow(0);
    if (!r.visit(zetList, "TFZETList")) return false;
    if (!renderParameterPages(s, r)) return false;
    if (!renderNetworkTest(s, r)) return false;
    s.g.targetList.addresses = {1, 2, 3, 4, 5, 6, 9, 12, 20, 30, 40, 41, 50, 51, 52, 53};
    TFBiosLoader biosLoader(s.ctx);
    if (!r.visit(biosLoader, "TFBiosLoader")) return false;
    if (!renderOsdPages(s, r)) return false;
    if (!renderItPages(s, r)) return false;
    if (!renderFlashPages(s, r)) return false;
    if (!renderQcAndNvramPages(s, r)) return false;
    if (!renderFifoPage(s, r)) return false;
    if (!renderSectorPages(s, r)) return false;
    if (!renderDiAndSerialPages(s, r)) return false;
    if (!renderProductionTestPages(s, r)) return false;
    if (!renderMemoryTestPages(s, r)) return false;
    if (!renderSimpleMonitorPages(s, r)) return false;
    if (!renderRemotePage(s, r)) return false;
    if (!renderAndonPages(s, r)) return false;
    if (!renderModbusPage(s, r)) return false;
    if (!renderRecordingPage(s, r)) return false;
    if (!renderDiGraphic(s, r, scratch.path(), error)) return false;
    if (!renderScanPages(s, r)) return false;
    if (!renderGraphPages(s, r)) return false;
    return r.visitedEveryIndexedPage();
}

}  // namespace zet
