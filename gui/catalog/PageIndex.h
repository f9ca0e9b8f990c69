#pragma once
// The page index: for every built page, its form, its English name, where its rules live in the core
// and what runs them from the command line. gui_page_index_test holds it against the built pages
// (BuiltPageList), the core's files and zetctl's command list; the screenshot walker draws every page
// it names.

#include <string_view>
#include <vector>

#include "gui/shell/PageCatalog.h"

namespace zet {

struct PageIndexRow {
    PageId page;
    std::string_view form;  // the form's class, as BuiltPageList names it: "TFComPort"
    // Empty: the row is the page itself. Otherwise the part of the page it is about: its popup menu,
    // a dialog it opens (named by its form).
    std::string_view part;
    std::string_view name;  // in English
    // Where the rules live: files of the core without ".h" ("core/pages/network/ComPort").
    std::vector<std::string_view> operations;
    // What runs them in zetctl: a command with its options ("bios load --via command"), or a global
    // option ("--port"). A word in capitals is an argument ("ADDRS": the addresses every terminal
    // command takes).
    std::vector<std::string_view> commands;
};

// Every row, pages in the order of PageId, a part after its page.
const std::vector<PageIndexRow>& PageIndex();

}  // namespace zet
