#pragma once
// TFOsdZETBiosLoader: page 3 of "OsdZET Bios Yükle". One firmware file into the OSD unit behind every
// terminal of the target list, over the channel the page opens on the chosen port: the file (shown
// with its size and date), Cancel after the terminal in hand, and the report at the end. The rules
// are in core/pages/hwtest/OsdLoader.

#include "core/pages/hwtest/OsdLoader.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/ListLoaderPage.h"
#include "gui/shell/OperationPage.h"

namespace zet {

class TFOsdZETBiosLoader : public ListLoaderPage<OperationPage> {
    Q_OBJECT
public:
    explicit TFOsdZETBiosLoader(AppContext& ctx, QWidget* parent = nullptr);
    ~TFOsdZETBiosLoader() override;

    const OsdBiosListLoad& loader() const { return loader_; }

protected:
    void pageClosing() override;
    // The place of the unit in hand: "2 / 5".
    QString placeText(std::size_t index, std::size_t count) const override;

private:
    void aBiosYukleAllExecute();
    void closeChannel();

    AppContext& ctx_;
    OsdBiosListLoad loader_;
};

}  // namespace zet
