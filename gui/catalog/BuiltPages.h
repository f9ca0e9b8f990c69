#pragma once
// The pages built so far: the catalogue the main window runs them from, and the form each one shows.

#include <string>
#include <vector>

#include "gui/shell/AppContext.h"
#include "gui/shell/PageCatalog.h"

namespace zet {

struct BuiltPage {
    PageId id;
    std::string form;  // the form's class, as the page index names it: "TFComPort"
    PageShow show;
};

// Every built page, showing itself with `ctx`, in the order of PageId.
std::vector<BuiltPage> BuiltPageList(AppContext& ctx);
// The same as the main window's catalogue.
PageCatalog BuiltPages(AppContext& ctx);

}  // namespace zet
