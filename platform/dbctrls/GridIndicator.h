// What the grid's indicator column shows beside a row of the window: nothing, the current row
// (an arrow), the current row being edited (an I-beam) or a new row being inserted (an asterisk).
#pragma once

enum class TGridIndicator { None, Current, Editing, Inserting };
