// The data set's plumbing for fields and links is out of reach of every other caller: a value
// reaches a row only through TField, after its checks of state, width and kind, and only a
// data source or link joins or sizes the window. Checked when the tests compile.
#include "db/DataSet.h"

#include "db/Field.h"

namespace {

template <typename T>
concept writesFieldsDirectly = requires(T& dataSet, TField* field, const TValue& value) {
    dataSet.setFieldValue(field, value);
};
template <typename T>
concept readsFieldsDirectly = requires(const T& dataSet, const TField* field) {
    dataSet.fieldValue(field);
    dataSet.fieldValueAt(field, 0);
};
template <typename T>
concept joinsLinksDirectly = requires(T& dataSet, TDataLink* link) {
    dataSet.attachLink(link);
    dataSet.detachLink(link);
    dataSet.bufferCountChanged();
};
template <typename T>
concept addsFieldsDirectly = requires(T& dataSet, TField* field) {
    dataSet.addField(field);
};

static_assert(!writesFieldsDirectly<TDataSet>);
static_assert(!readsFieldsDirectly<TDataSet>);
static_assert(!joinsLinksDirectly<TDataSet>);
static_assert(!addsFieldsDirectly<TDataSet>);

// The window stays readable for the controls and the tests.
static_assert(requires(const TDataSet& dataSet) {
    dataSet.windowRowCount();
    dataSet.activeWindowRow();
});

} // namespace
