#pragma once
// TFFullTest: page 2 of "Full Test". The twelve production steps of a newly built 5.0 terminal, each
// with its check box and result label, the BIOS file for step 1, the packet figures of the line, how
// the run ended and where its report was saved. The page cannot close while a run goes on.

#include <array>
#include <functional>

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
    static void Show(AppContext& ctx, int& state);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // The random test bytes of the next runs (the tests fix them); 0: from the clock.
    void setSeed(std::uint32_t seed) { seed_ = seed; }
    const FullTestOutcome& lastOutcome() const { return outcome_; }

protected:
    void statusTick() override;
    void addressChanged() override;

private:
    class StepLabels;

    void aBaslaExecute();
    void btnDosyaAcClick();
    void clearCounters();
    void showCounters();
    QTimer* statusTimer() const;

    FileChooser chooseFile_;
    std::uint32_t seed_ = 0;
    int ticks_ = kFirstTick;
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
