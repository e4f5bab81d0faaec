// TFORM1, the main window's description: the window's own settings and one row per control
// in creation order (position and size in client pixels at 96 dpi with a text height of 13,
// caption, tab order, visibility). The window builds its controls from these rows; the data
// components' settings stand in Unit1.cpp beside the code that makes them.
#pragma once

#include <array>

namespace TFORM1 {

inline constexpr const char* Caption = "Main";
inline constexpr int Width = 870;  // outer size, border and title bar included
inline constexpr int Height = 606;
inline constexpr const char* FontName = "MS Sans Serif";
inline constexpr int FontHeight = 11; // pixels: the platform's height -11
inline constexpr int DesignTextHeight = 13;

enum class Kind { Edit, Button, DBGrid, DBNavigator, RadioGroup };

struct Control {
    const char* name;
    Kind kind;
    int left, top, width, height;
    const char* caption;
    int tabOrder;
    bool visible;
};

inline constexpr std::array<Control, 13> Controls{{
    {"Edit1", Kind::Edit, 96, 16, 465, 21, "", 0, true},
    {"DBGrid1", Kind::DBGrid, 8, 80, 833, 120, "", 1, true},
    {"DBNavigator1", Kind::DBNavigator, 8, 208, 240, 25, "", 2, true},
    {"DBGrid2", Kind::DBGrid, 8, 240, 833, 120, "", 3, true},
    {"Edit2", Kind::Edit, 96, 48, 185, 21, "", 4, true},
    {"Button1", Kind::Button, 16, 48, 75, 25, "ServerName", 5, true},
    {"Button2", Kind::Button, 16, 16, 75, 25, "OpenList", 6, true},
    {"Button3", Kind::Button, 768, 208, 75, 25, "OpenData", 7, false},
    {"RadioGroup1", Kind::RadioGroup, 8, 368, 153, 193, "Index", 8, true},
    {"Button4", Kind::Button, 264, 208, 75, 25, "Del 0 Allows", 9, true},
    {"Edit3", Kind::Edit, 288, 48, 193, 21, "", 10, true},
    {"DBNavigator2", Kind::DBNavigator, 600, 48, 240, 25, "", 11, true},
    {"Button5", Kind::Button, 344, 208, 75, 25, "Blank Phys.", 12, true},
}};

inline constexpr std::array<const char*, 8> IndexItems{
    "idxProcedure", "idxProcedure", "idxProvider", "idxProvider",
    "idxType",      "idxType",      "Primary",     "Primary",
};

inline constexpr const char* PracticeListTable = "MWDBLIST.ADT";
inline constexpr const char* TransactionsTable = "MWTRN.ADT";

inline constexpr std::array<const char*, 2> DelMWALLLines{
    "Delete From MWALL",
    "Where Amount = 0",
};

inline constexpr std::array<const char*, 7> UpdtProvLines{
    "Update MWTRN",
    R"(Set MWTRN."Attending Provider" = MWCAS."Assigned Provider")",
    "From MWCAS",
    "Where",
    R"(MWCAS."Chart Number" = MWTRN."Chart Number")",
    R"(and MWCAS."Case Number" = MWTRN."Case Number")",
    R"(and (MWTRN."Attending Provider" is Null or MWTRN."Attending Provider" = ''))",
};

} // namespace TFORM1
