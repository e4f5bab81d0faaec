// TFORM1, the main window's description: the window's own settings, one row per control in
// creation order (position and size in client pixels at 96 dpi with a text height of 13,
// caption, tab order, visibility, data source) and the persistent fields of AdsTable2 in the
// data set's order. Each row names the member of TForm1 that holds its component; the member's
// type is the class made. The data components' settings stand in Unit1.cpp beside the code
// that makes them.
#pragma once

#include "Unit1.h"

#include <array>
#include <variant>

namespace TFORM1 {

inline constexpr const char* Caption = "Main";
inline constexpr int Width = 870; // outer size, border and title bar included
inline constexpr int Height = 606;
inline constexpr const char* FontName = "MS Sans Serif";
inline constexpr int FontHeight = 11; // pixels: the platform's height -11
inline constexpr int DesignTextHeight = 13;

using ControlMember = std::variant<TEdit * TForm1::*, TButton * TForm1::*, TDBGrid * TForm1::*,
                                   TDBNavigator * TForm1::*, TRadioGroup * TForm1::*>;

struct Control {
    ControlMember member;
    const char* name;
    int left, top, width, height;
    const char* caption;
    int tabOrder;
    bool visible;
    TDataSource* TForm1::*dataSource; // a grid's or navigator's link; nullptr for the others
};

inline constexpr std::array<Control, 13> Controls{{
    {&TForm1::Edit1, "Edit1", 96, 16, 465, 21, "", 0, true, nullptr},
    {&TForm1::DBGrid1, "DBGrid1", 8, 80, 833, 120, "", 1, true, &TForm1::DataSource1},
    {&TForm1::DBNavigator1, "DBNavigator1", 8, 208, 240, 25, "", 2, true, &TForm1::DataSource2},
    {&TForm1::DBGrid2, "DBGrid2", 8, 240, 833, 120, "", 3, true, &TForm1::DataSource2},
    {&TForm1::Edit2, "Edit2", 96, 48, 185, 21, "", 4, true, nullptr},
    {&TForm1::Button1, "Button1", 16, 48, 75, 25, "ServerName", 5, true, nullptr},
    {&TForm1::Button2, "Button2", 16, 16, 75, 25, "OpenList", 6, true, nullptr},
    {&TForm1::Button3, "Button3", 768, 208, 75, 25, "OpenData", 7, false, nullptr},
    {&TForm1::RadioGroup1, "RadioGroup1", 8, 368, 153, 193, "Index", 8, true, nullptr},
    {&TForm1::Button4, "Button4", 264, 208, 75, 25, "Del 0 Allows", 9, true, nullptr},
    {&TForm1::Edit3, "Edit3", 288, 48, 193, 21, "", 10, true, nullptr},
    {&TForm1::DBNavigator2, "DBNavigator2", 600, 48, 240, 25, "", 11, true, &TForm1::DataSource1},
    {&TForm1::Button5, "Button5", 344, 208, 75, 25, "Blank Phys.", 12, true, nullptr},
}};

inline constexpr std::array<const char*, 8> IndexItems{
    "idxProcedure", "idxProcedure", "idxProvider", "idxProvider",
    "idxType",      "idxType",      "Primary",     "Primary",
};

inline constexpr const char* PracticeListTable = "MWDBLIST.ADT";
inline constexpr const char* TransactionsTable = "MWTRN.ADT";

using FieldMember = std::variant<TStringField * TForm1::*, TIntegerField * TForm1::*,
                                 TDateField * TForm1::*, TAutoIncField * TForm1::*>;

struct PersistentField {
    FieldMember member;
    const char* name;
    const char* fieldName;
    int size; // a string field's width in bytes; 0 for the others
};

// Created right after AdsTable2 and attached to it in this order, which is the grid's order
// of columns (not the members' declaration order, where "Date From" comes last).
inline constexpr std::array<PersistentField, 7> AdsTable2Fields{{
    {&TForm1::AdsTable2ChartNumber, "AdsTable2ChartNumber", "Chart Number", 8},
    {&TForm1::AdsTable2CaseNumber, "AdsTable2CaseNumber", "Case Number", 0},
    {&TForm1::AdsTable2DateFrom, "AdsTable2DateFrom", "Date From", 0},
    {&TForm1::AdsTable2EntryNumber, "AdsTable2EntryNumber", "Entry Number", 0},
    {&TForm1::AdsTable2AttendingProvider, "AdsTable2AttendingProvider", "Attending Provider", 5},
    {&TForm1::AdsTable2ProcedureCode, "AdsTable2ProcedureCode", "Procedure Code", 10},
    {&TForm1::AdsTable2TransactionType, "AdsTable2TransactionType", "Transaction Type", 1},
}};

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
