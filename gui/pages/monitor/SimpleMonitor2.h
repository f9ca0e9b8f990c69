#pragma once
// TFSimpleMonitor2: page 2 of "Basit Ekran". The live view of one terminal every 300 ms (inputs,
// counters, keypad and port data, clock) and a button for nearly every command that can be tried by
// hand: counters, outputs, a screen line, a scrolling message, keypad entries and key reads, the run
// mode, leaving the parameter screen, the clock, bytes, files and test labels out of the terminal's
// serial port.

#include <array>
#include <functional>

#include <QString>

#include "core/pages/monitor/LabelPrinting.h"
#include "core/pages/monitor/SimpleMonitor.h"
#include "gui/shell/InputLamps.h"
#include "gui/shell/TerminalPage.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zet {

class TFSimpleMonitor2 : public TerminalPage {
    Q_OBJECT
public:
    // Where "Dosya Gönder" asks for the file (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFSimpleMonitor2(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

protected:
    void statusTick() override;
    void addressChanged() override;

private:
    QWidget* inputsGroup();
    QWidget* outputsGroup();
    QWidget* screenLineGroup();
    QWidget* keyReadGroup();
    QWidget* entryGroup();
    QWidget* clockGroup();
    QWidget* portDataGroup();
    QWidget* runModeGroup();
    QWidget* scrollingGroup();
    QWidget* sendDataGroup();

    void showTick(const SimpleMonitor::Tick& tick, CounterLayout layout);
    void clearValues();
    void showLayout(CounterLayout layout);
    void showPortData(QLineEdit* field, QPushButton* toggle, const std::string& raw);
    void togglePortView(QLineEdit* field, QPushButton* toggle, const std::string& raw);

    // Runs `command` between two ticks; a non-zero result it returns is shown as its result text.
    void runCommand(const std::function<std::uint8_t()>& command);
    void setCounterClick(int counter);
    void outputClick(int output);
    void sendFileClick();
    void printLabel(LabelLanguage language);

    SimpleMonitor monitor_;
    FileChooser chooseFile_;
    // The port texts the toggles show, the window's copy of what the ticks last brought.
    std::string rs232Raw_;
    std::string ps2Raw_;

    InputLampRow lamps_{};
    QLineEdit* txtDin_ = nullptr;
    std::array<QLineEdit*, kMonitorCounters> txtCntr_{};
    std::array<QLineEdit*, kMonitorCounters> txtSetCntr_{};
    QLabel* lblCntr5_ = nullptr;
    std::array<QCheckBox*, 2> chkDO_{};
    QLineEdit* txtScreen_ = nullptr;
    QSpinBox* spnRowNumber_ = nullptr;
    QLineEdit* txtReadKeyResult_ = nullptr;
    QLineEdit* txtInputResult_ = nullptr;
    QLabel* lblTarih_ = nullptr;
    QLabel* lblSaat_ = nullptr;
    QLineEdit* txtRS232_ = nullptr;
    QLineEdit* txtPS2_ = nullptr;
    QPushButton* btnRS232_ = nullptr;
    QPushButton* btnPS2_ = nullptr;
    QLineEdit* txtShift_ = nullptr;
    QSpinBox* spnRowShift_ = nullptr;
    QSpinBox* spnSpeed_ = nullptr;
    QSpinBox* spnPortNo_ = nullptr;
    QLineEdit* txtRs232Veri_ = nullptr;
};

}  // namespace zet
