// The question every control of this layer asks before it deletes a row: "Delete record?" with
// OK and Cancel, through the modal seam. The grid and the navigator ask it alike.
#pragma once

// True when the operator answers OK; Cancel or closing the box keeps the row.
bool askDeleteRecord();
