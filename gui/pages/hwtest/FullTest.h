#pragma once
// TFFullTest: page 2 of "Full Test". The twelve production steps of a newly built 5.0 terminal, each
// with its check box and result label, the BIOS file for step 1, the packet figures of the line, how
// the run ended and where its report was saved. The page cannot close while a run goes on.

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "core/pages/hwtest/FullTest.h"
#include "gui/shell/TerminalPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace zet {

class TFFullTest : public TerminalPage {
    Q_OBJECT
public:
    // Where "..." asks for the BIOS file (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFFullTest(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // The random test bytes of the next runs (the tests fix them); 0: from the clock.
    void setSeed(std::uint32_t seed) { seed_ = seed; }
    const FullTestOutcome& lastOutcome() const { return outcome_; }

protected:
    void statusTick() override;
    void addressChanged() override;

private:
    class StepLabels;

    // What one status tick read: the version texts every 11 ticks, and the poll's result.
    struct Tick {
        std::optional<VersionLabels> versions;
        std::string status;
    };

    void aBaslaExecute();
    void btnDosyaAcClick();
    void btnResetClick();
    void clearCounters();
    void showCounters();
    QTimer* statusTimer() const;
    // Timer1's tick. Outside a run it is the page's status tick; during a run the run holds the line,
    // and the tick is left for the run's next turn, which starts the timer again.
    void statusTimerTick();
    // The exchanges of one tick, on the line's thread.
    Tick pollStatus(std::uint8_t address);
    void showTick(const Tick& tick);
    // On the line's thread, at each turn of a run: the work the window left for it meanwhile.
    void atRunTurn();

    FileChooser chooseFile_;
    std::uint32_t seed_ = 0;
    int ticks_ = kFirstTick;  // on the line's thread
    std::atomic<bool> tickDue_ = false;   // a tick came during a run
    std::atomic<bool> clearDue_ = false;  // Reset was clicked during a run
    FullTestOutcome outcome_;
    std::array<QCheckBox*, kFullTestSteps> chk_{};
    std::array<QLabel*, kFullTestSteps> lbl_{};
    QLabel* lblGpS_ = nullptr;
    QLabel* lblApS_ = nullptr;
    QLabel* lblHpS_ = nullptr;
    QLineEdit* editFileName_ = nullptr;
    QProgressBar* PrgBarSetupYukle_ = nullptr;
    QLabel* lblSonuc_ = nullptr;  // how the run ended: passed, failed at a step, stopped at a step
    QLabel* lblRapor_ = nullptr;

    // The tick counter starts high, so the first tick refreshes the version texts.
    static constexpr int kFirstTick = 5000;
};

}  // namespace zet
