/*
 * Answers each move, count and position with small SQL statements on one table. A move becomes a
 * list of seeks, nearest rows first; each gets cached SQL text, has its values bound in the order
 * the text numbered them, and adds rows until enough are found. Building and binding must
 * therefore skip NULL keys in the same way. Moves from a row use up the read-ahead first and query
 * for the rest, while a start from either end clears it.
 */
#include "store/IndexCursor.h"

#include "store/SqlName.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteStatement.h"
#include "store/StatementReset.h"
#include "store/TableSchema.h"

#include <limits>

namespace store {

namespace {

bool isNullValue(const Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

} // namespace

IndexCursor::IndexCursor(SqliteDatabase& db, const TableSchema& schema, const RowSelect& select,
                         std::string indexName, std::vector<int> key,
                         const std::uint64_t* writeGeneration)
    : m_db(db), m_schema(schema), m_select(select), m_indexName(std::move(indexName)),
      m_key(std::move(key)), m_readAhead(writeGeneration) {}

IndexCursor::~IndexCursor() = default;

std::vector<IndexCursor::Seek> IndexCursor::seeksAfter(const std::vector<Value>& key) const {
    const int keys = static_cast<int>(m_key.size());
    // For key columns A, B and a row (5, NULL) with id 9 this gives A = 5 AND B IS NULL AND rowid
    // > 9, then A = 5 AND B IS NOT NULL, then A > 5. The order matters, because collect appends
    // the results as they come.
    std::vector<Seek> seeks{{keys, Bound::Greater, true}};
    for (int level = keys - 1; level >= 0; --level)
        seeks.push_back({level, isNullValue(key[level]) ? Bound::NotNull : Bound::Greater, true});
    return seeks;
}

std::vector<IndexCursor::Seek> IndexCursor::seeksBefore(const std::vector<Value>& key) const {
    const int keys = static_cast<int>(m_key.size());
    // A row (5, 7) with id 9 gives rowid < 9 among its equals, then A = 5 with B < 7, A = 5 with B
    // IS NULL, A < 5 and last A IS NULL. The NULL seeks are separate because a comparison with <
    // is never true for NULL.
    std::vector<Seek> seeks{{keys, Bound::Less, false}};
    for (int level = keys - 1; level >= 0; --level) {
        if (isNullValue(key[level]))
            continue; // nothing sorts before NULL
        seeks.push_back({level, Bound::Less, false});
        seeks.push_back({level, Bound::IsNull, false});
    }
    return seeks;
}

std::vector<Value> IndexCursor::keyOf(const Row& row) {
    std::vector<Value> key;
    key.reserve(m_key.size());
    // The natural order needs just the row id, so a row without values passes there; with key
    // columns, each position indexes row.values, which must cover the whole schema.
    const bool complete = row.values.size() == m_schema.columns().size();
    if (!complete && !m_key.empty())
        throw StoreError(ErrGeneric, "A position needs the row's values");
    for (int position : m_key)
        key.push_back(row.values[position]);
    return key;
}

SqliteStatement& IndexCursor::statementFor(const Seek& seek, const std::vector<Value>& key,
                                           bool counting) {
    // The cache key holds what changes the SQL text: the first seek after (5, NULL) gives
    // "a2:1:vn". The null flags belong in it because IS NULL takes no parameter; the values
    // themselves are bound later.
    std::string id = counting ? "c" : (seek.ascending ? "a" : "d");
    id += std::to_string(seek.equal) + ":" + std::to_string(static_cast<int>(seek.bound)) + ":";
    for (int i = 0; i < seek.equal; ++i)
        id += isNullValue(key[i]) ? 'n' : 'v';
    auto& slot = m_statements[id];
    if (slot)
        return *slot;

    std::string where;
    int parameter = 0;
    auto add = [&where](const std::string& term) {
        where += (where.empty() ? " WHERE " : " AND ") + term;
    };
    for (int i = 0; i < seek.equal; ++i) {
        const std::string column = quoted(m_schema.columns()[m_key[i]].name);
        add(isNullValue(key[i]) ? column + " IS NULL"
                                : column + " = ?" + std::to_string(++parameter));
    }
    const bool onRowId = seek.equal == static_cast<int>(m_key.size());
    // With all keys equal, seek.equal is one past the last key position, so m_key must not be read
    // there.
    const std::string bounded =
        onRowId ? std::string("rowid") : quoted(m_schema.columns()[m_key[seek.equal]].name);
    switch (seek.bound) {
    case Bound::None:
        break;
    case Bound::Greater:
        add(bounded + " > ?" + std::to_string(++parameter));
        break;
    case Bound::Less:
        add(bounded + " < ?" + std::to_string(++parameter));
        break;
    case Bound::IsNull:
        add(bounded + " IS NULL");
        break;
    case Bound::NotNull:
        add(bounded + " IS NOT NULL");
        break;
    }

    std::string sql;
    if (counting) {
        sql = "SELECT count(*) FROM " + quoted(m_schema.name()) + where;
    } else {
        const char* direction = seek.ascending ? " ASC" : " DESC";
        std::string order;
        for (int position : m_key)
            order += quoted(m_schema.columns()[position].name) + direction + ", ";
        order += std::string("rowid") + direction;
        // LIMIT takes the number after the seek's own parameters, which is why bindSeek returns
        // the last one it used.
        sql = m_select.sql() + where + " ORDER BY " + order + " LIMIT ?" +
              std::to_string(++parameter);
    }
    slot = std::make_unique<SqliteStatement>(m_db, sql);
    return *slot;
}

int IndexCursor::bindSeek(SqliteStatement& statement, const Seek& seek,
                          const std::vector<Value>& key, RowId id) {
    int parameter = 0;
    for (int i = 0; i < seek.equal; ++i)
        if (!isNullValue(key[i]))
            statement.bind(++parameter, key[i]);
    if (seek.bound == Bound::Greater || seek.bound == Bound::Less) {
        if (seek.equal == static_cast<int>(m_key.size()))
            statement.bindInt(++parameter, id);
        else
            statement.bind(++parameter, key[seek.equal]);
    }
    return parameter;
}

void IndexCursor::collect(const std::vector<Seek>& seeks, const std::vector<Value>& key, RowId id,
                          int n, std::vector<Row>& rows) {
    for (const Seek& seek : seeks) {
        // Later seeks are limited to what is still lacking: with n = 10 and 3 rows from the first
        // seek, the next one binds LIMIT 7.
        if (static_cast<int>(rows.size()) >= n)
            return;
        SqliteStatement& statement = statementFor(seek, key, false);
        StatementReset done(statement);
        const int parameters = bindSeek(statement, seek, key, id);
        statement.bindInt(parameters + 1, n - static_cast<int>(rows.size()));
        while (statement.step())
            rows.push_back(m_select.read(statement));
    }
}

std::vector<Row> IndexCursor::fromEnd(int n, bool forward) {
    std::vector<Row> rows;
    if (n > 0)
        collect({{0, Bound::None, forward}}, {}, 0, n, rows);
    m_readAhead.clear();
    m_readAhead.remember(rows.empty() ? nullptr : &rows.back(), forward, ReadAhead::Clock::now());
    return rows;
}

std::vector<Row> IndexCursor::first(int n) {
    return fromEnd(n, true);
}

std::vector<Row> IndexCursor::last(int n) {
    return fromEnd(n, false);
}

std::vector<Row> IndexCursor::walk(const Row& from, int n, bool forward) {
    const auto now = ReadAhead::Clock::now();
    const bool continuing = m_readAhead.continues(from, forward, now);
    std::vector<Row> rows = continuing ? m_readAhead.take(n, now) : std::vector<Row>{};
    const int missing = n - static_cast<int>(rows.size());
    if (missing > 0) {
        // This may refer into rows, so its key and id are used before the insert below can move
        // the elements.
        const Row& start = rows.empty() ? from : rows.back();
        const std::vector<Value> key = keyOf(start);
        std::vector<Row> fetched;
        // Extra rows are fetched just when the walk continues an earlier one, and left out when
        // adding them would overflow int.
        const int extra =
            continuing && missing <= std::numeric_limits<int>::max() - ReadAhead::kRows
                ? ReadAhead::kRows
                : 0;
        const int wanted = missing + extra;
        collect(forward ? seeksAfter(key) : seeksBefore(key), key, start.id, wanted, fetched);
        // With n = 10 and 4 rows from the read-ahead, the first 6 fetched complete the answer and
        // the rest are kept. Near the end fewer than 6 may come, so the split is capped at the
        // fetched size.
        const auto split =
            fetched.begin() +
            std::min<std::ptrdiff_t>(missing, static_cast<std::ptrdiff_t>(fetched.size()));
        rows.insert(rows.end(), std::make_move_iterator(fetched.begin()),
                    std::make_move_iterator(split));
        m_readAhead.keep(std::vector<Row>(std::make_move_iterator(split),
                                          std::make_move_iterator(fetched.end())),
                         now);
    }
    m_readAhead.remember(rows.empty() ? nullptr : &rows.back(), forward, now);
    return rows;
}

std::vector<Row> IndexCursor::after(const Row& from, int n) {
    if (n <= 0)
        return {};
    return walk(from, n, true);
}

std::vector<Row> IndexCursor::before(const Row& from, int n) {
    if (n <= 0)
        return {};
    return walk(from, n, false);
}

std::int64_t IndexCursor::count() {
    SqliteStatement& statement = statementFor({0, Bound::None, true}, {}, true);
    StatementReset done(statement);
    return statement.step() ? statement.integer(0) : 0;
}

// Counts the rows sorted before this one, so the first row is at 0. The seeks do not overlap, so
// their counts can simply be added, and none of them includes the row itself.
std::int64_t IndexCursor::position(const Row& at) {
    const std::vector<Value> key = keyOf(at);
    std::int64_t total = 0;
    for (const Seek& seek : seeksBefore(key)) {
        SqliteStatement& statement = statementFor(seek, key, true);
        StatementReset done(statement);
        bindSeek(statement, seek, key, at.id);
        if (statement.step())
            total += statement.integer(0);
    }
    return total;
}

} // namespace store
