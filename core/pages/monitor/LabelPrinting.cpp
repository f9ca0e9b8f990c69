#include "core/pages/monitor/LabelPrinting.h"

namespace zet {

namespace {

// STX opens every command line of Argox PPLA; the other languages start lines with their letters.
#define STX "\x02"
#define CRLF "\r\n"

const std::vector<std::string> kArgoxPpla = {
    STX "c0000" CRLF STX "O0220" CRLF STX "f220" CRLF STX "KI7 " CRLF STX "V0" CRLF STX "L" CRLF "H09" CRLF "PC" CRLF
        "D11" CRLF,
    // A text record: 15 characters of fixed-width fields (font, size, position), then the printed text.
    "191100300510005VELKA RODAZEZEZ A" CRLF "^01" CRLF "Q0001" CRLF ":0001" CRLF "E" CRLF,
};

const std::vector<std::string> kArgoxPplb = {
    "N" CRLF "q400" CRLF "Q398,24" CRLF "JB" CRLF "D9" CRLF,
    "S2" CRLF "O" CRLF "A32,36,0,2,1,1,N,\"VELKA RODAZEZEZ PPLB\"" CRLF "P1,1" CRLF,
};

const std::vector<std::string> kZebraZpl = {
    "\r\r^XA\r^A@R,45,45,E:ARIALNB.FNT^FO",
    "36,80^FWN^FDVelka Rodazezez^FS\r^XZ\r",
};

const std::vector<std::string> kZebraEpl = {
    "S4" CRLF "D7" CRLF "N" CRLF,
    "B24,24,0,1,3,6,80,B,\"ABCDE\"" CRLF,
    "B416,24,1,1,3,6,80,B,\"ABCDEFG\"" CRLF,
    "A24,160,0,4,1,2,N,\"Identifier:\"" CRLF,
    "A220,160,0,4,2,2,N,\"\"" CRLF,
    "A24,230,0,4,1,2,N,\"Darkness:\"" CRLF,
    "A220,230,0,4,2,2,N,\"7\"" CRLF,
    "A24,300,0,4,1,2,N,\"Speed:\"" CRLF,
    "A220,300,0,4,2,2,N,\"4\"" CRLF,
    CRLF "P1" CRLF "^ee" CRLF "^ee" CRLF "^ee" CRLF "^ee" CRLF,
};

#undef STX
#undef CRLF

}  // namespace

const std::vector<std::string>& labelTexts(LabelLanguage language) {
    switch (language) {
    case LabelLanguage::ArgoxPpla: return kArgoxPpla;
    case LabelLanguage::ArgoxPplb: return kArgoxPplb;
    case LabelLanguage::ZebraZpl: return kZebraZpl;
    case LabelLanguage::ZebraEpl: return kZebraEpl;
    }
    return kZebraEpl;
}

std::uint8_t printTestLabel(const OperationContext& ctx, std::uint8_t address, LabelLanguage language, int portNumber) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    for (const std::string& text : labelTexts(language)) {
        // SendSerialData waits after the answer as many milliseconds as the text has bytes, so that the
        // terminal has put them out before the next text comes.
        const std::uint8_t result = port.SendSerialData(address, text, portNumber);
        if (result != kResultOk) {
            ui.message(DialogKind::Error, "", ResultText(port.globals(), result));
            return result;
        }
    }
    return kResultOk;
}

}  // namespace zet
