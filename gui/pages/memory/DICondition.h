#pragma once
// TFDICondition: page 3 of "DI Condition". The digital-input condition table of a 5.0 terminal from an
// Intel HEX file: into the terminal at `spnAdres` ("Yükle") or into every terminal of the target list
// with a report at the end ("Listeyi Yükle"). The file is chosen for this run of the page only; the
// BIOS file of the settings is where it starts from and stays as it was.

#include "core/pages/memory/DiCondition.h"
#include "gui/shell/ListLoaderPage.h"
#include "gui/shell/TerminalPage.h"

namespace zet {

class TFDICondition : public ListLoaderPage<TerminalPage> {
    Q_OBJECT
public:
    explicit TFDICondition(AppContext& ctx, QWidget* parent = nullptr);

    const DiConditionLoad& loader() const { return loader_; }

protected:
    // The address edit follows the list; the terminal is not asked anything for it.
    void terminalInHand(int address) override;

private:
    void aYukleExecute();
    void aYukleAllExecute();
    void addressChanged() override;

    DiConditionLoad loader_;
};

}  // namespace zet
