// The grid's in-place editor: a line edit laid over one cell of the current row. It holds the
// text the operator typed for one field until the grid writes it into the field (Enter, Tab,
// a move, or any post that asks the grid for its pending input). Pending means typed and not
// yet written; a text that is not pending is never written, so opening and closing the editor
// alone leaves the row unmodified.
#pragma once

#include "db/Field.h"

#include <QLineEdit>
#include <QPointer>

class TFieldTextValidator;

class TGridCellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit TGridCellEditor(QWidget* parent = nullptr);

    // Shows the editor for `field` with the field's text, or with `typed` as the operator's
    // first input (then pending from the start).
    void start(TField* field, int column, const QString& typed = QString());
    void finish(); // hides it; pending text is dropped
    bool isActive() const { return m_active; }
    TField* field() const { return m_field.data(); }
    int column() const { return m_column; }
    bool isPending() const { return m_pending; }

    // Writes pending text into the field (TField::setText); throws what the field raises, and
    // then stays pending so that nothing typed is lost.
    void writeToField();
    // Puts the field's text back; nothing is pending afterwards.
    void undo();
    // The field's text changed from elsewhere: shown unless the operator's text is pending.
    void reload();

signals:
    // The operator changed the text (typing, deleting, pasting), not the program.
    void typed();

private:
    TFieldTextValidator* m_validator;
    QPointer<TField> m_field;
    int m_column = -1;
    bool m_active = false;
    bool m_pending = false;
};
