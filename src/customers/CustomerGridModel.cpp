/*
 * Shows a query's stored rows as a table, reading each cell from the query only when the view asks
 * for it; the column list built from the query's column metadata is empty whenever there is no
 * open result, and that emptiness is what row counts, isOpen and queryRows read before touching
 * the query. In-cell entry keeps one active row whose typed values sit in m_pending until rowSaved
 * merges them, with the database-assigned values, into m_savedRows for a stored row or
 * m_appendedRows for a new row. overrideFor lays typed values over saved ones over the query's
 * own. setQuery and the beginReload/endReload pair clear all entry state inside a model reset,
 * because saved values are keyed by row position.
 */
#include "customers/CustomerGridModel.h"

#include "data/ResidentNumber.h"

#include "customers/CustomerColumns.h"
#include "customers/GridStyle.h"
#include "customers/entry/CellNumber.h"
#include "data/DbError.h"
#include "data/Query.h"

namespace orvel
{

CustomerGridModel::CustomerGridModel(QObject* parent)
    : QAbstractTableModel(parent), m_cellFont(gridstyle::cellFont()),
      m_titleFont(gridstyle::titleFont())
{
    // m_query is still null here, so the column list stays empty and the model shows nothing until
    // setQuery.
    buildColumns();
}

void CustomerGridModel::setQuery(Query* query)
{
    beginResetModel();
    m_query = query;
    // Entry state is dropped before the new columns are built, since row and column keys of the
    // old result mean nothing in the new one.
    clearEntry();
    buildColumns();
    endResetModel();
}

void CustomerGridModel::beginReload()
{
    beginResetModel();
    // While set, buildColumns builds nothing; endReload clears it before building.
    m_reloading = true;
    clearEntry();
}

void CustomerGridModel::endReload()
{
    // Must be cleared before buildColumns, which would otherwise return with no columns.
    m_reloading = false;
    // Drops anything entered between beginReload and endReload.
    clearEntry();
    buildColumns();
    endResetModel();
}

void CustomerGridModel::clearEntry()
{
    m_state = RowState::Browsing;
    m_activeRow = -1;
    m_pending.clear();
    m_savedRows.clear();
    m_appendedRows.clear();
}

void CustomerGridModel::buildColumns()
{
    m_columns.clear();
    // No columns without an open query, so callers that check m_columns never reach a null or
    // closed query.
    if (m_reloading || !m_query || !m_query->isOpen())
        return;
    m_columns.reserve(m_query->columnCount());
    for (const ColumnInfo& info : m_query->columns()) {
        ColumnView c;
        const CustomerColumn* known = findCustomerColumn(info.name);
        // The title comes from the known customer field table; an unknown field is titled by its
        // own name.
        c.title = known ? QString::fromUtf8(known->title) : info.name;
        c.numeric = info.numeric;
        c.floating = info.kind == ColumnKind::Float;
        // Masking is read only here, so a change in that setting shows after the next setQuery or
        // endReload.
        c.masked = residentnumber::masked() && residentnumber::isField(info.name);
        if (known && known->centred)
            c.alignment = Qt::AlignCenter;
        else
            c.alignment = (info.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        m_columns.append(c);
    }
}

QString CustomerGridModel::fieldName(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // m_columns is built in the query's column order, so the same index picks the field.
    return m_query->columns()[size_t(column)].name;
}

int CustomerGridModel::columnOf(const QString& field) const
{
    return isOpen() ? m_query->columnIndex(field) : -1;
}

bool CustomerGridModel::isNumericColumn(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].numeric;
}

bool CustomerGridModel::isFloatColumn(int column) const
{
    return isNumericColumn(column) && m_columns[column].floating;
}

QString CustomerGridModel::refusedText(int column, const QString& text) const
{
    // Any text the column accepts gives an empty message.
    if (storedForm(column, text))
        return {};
    return CellNumber::refusedText(text, isFloatColumn(column));
}

int CustomerGridModel::queryRows() const
{
    // Zero rather than a query call when no result is shown.
    return m_columns.isEmpty() ? 0 : m_query->rowCount();
}

int CustomerGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_columns.isEmpty())
        return 0;
    // Stored rows, then saved new rows, then the row being inserted; with 10 stored, 2 saved new
    // rows and an insert in progress this is 13, the new row being row 12.
    return m_query->rowCount() + int(m_appendedRows.size()) +
           (m_state == RowState::Inserting ? 1 : 0);
}

int CustomerGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// --- in-cell entry ---

void CustomerGridModel::setCellEditing(bool on)
{
    m_cellEditing = on;
}

void CustomerGridModel::setRowsEditable(bool on)
{
    m_rowsEditable = on;
}

bool CustomerGridModel::beginEdit(int row)
{
    // A second call for the same active row succeeds and keeps its typed values.
    if (m_state != RowState::Browsing)
        return m_activeRow == row;
    if (row < 0 || row >= rowCount())
        return false;
    m_state = RowState::Editing;
    m_activeRow = row;
    m_pending.clear();
    return true;
}

int CustomerGridModel::startInsert()
{
    // The new row's index is the count before it is added, which is where startInsert puts it.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    // State changes between begin and end so rowCount already counts the new row when
    // endInsertRows runs.
    m_state = RowState::Inserting;
    m_activeRow = row;
    m_pending.clear();
    endInsertRows();
    return row;
}

void CustomerGridModel::cancelRow()
{
    if (m_state == RowState::Inserting) {
        // The row stops being active before the view hears of its removal, so moving
        // the current cell off it is not taken for leaving (and saving) it.
        const int row = m_activeRow;
        m_activeRow = -1;
        m_pending.clear();
        beginRemoveRows({}, row, row);
        m_state = RowState::Browsing;
        endRemoveRows();
        return;
    }
    if (m_state == RowState::Editing) {
        const int row = m_activeRow;
        m_state = RowState::Browsing;
        m_activeRow = -1;
        m_pending.clear();
        // The typed values are gone, so the whole row is repainted from its saved or stored
        // values.
        if (row >= 0 && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

void CustomerGridModel::rowSaved(const QHash<int, QString>& stored)
{
    if (m_state == RowState::Browsing)
        return;
    // Values the database assigned replace typed ones of the same column.
    QHash<int, QString> values = m_pending;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        values.insert(it.key(), it.value());
    const int row = m_activeRow;
    if (m_state == RowState::Inserting) {
        // The new row keeps its place as the last saved row after the stored ones.
        m_appendedRows.append(values);
    } else if (row >= queryRows()) {
        QHash<int, QString>& saved = m_appendedRows[row - queryRows()];
        for (auto it = values.begin(); it != values.end(); ++it)
            saved.insert(it.key(), it.value());
    } else {
        // Creates the entry if absent; merging keeps the values of columns saved earlier but not
        // typed this time.
        QHash<int, QString>& saved = m_savedRows[row];
        for (auto it = values.begin(); it != values.end(); ++it)
            saved.insert(it.key(), it.value());
    }
    m_state = RowState::Browsing;
    m_activeRow = -1;
    m_pending.clear();
    // row was taken before the state was reset, so the repaint still covers the saved row.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

const QString* CustomerGridModel::overrideFor(int row, int column) const
{
    // Typed values of the active row win over everything else.
    if (m_state != RowState::Browsing && row == m_activeRow) {
        auto it = m_pending.constFind(column);
        if (it != m_pending.constEnd())
            return &it.value();
    }
    const int stored = m_query->rowCount();
    if (row >= stored) {
        const int appended = row - stored;
        if (appended < m_appendedRows.size()) {
            auto it = m_appendedRows[appended].constFind(column);
            if (it != m_appendedRows[appended].constEnd())
                return &it.value();
        }
        // A new row has no query values behind it, so a column it never saved gives null.
        return nullptr;
    }
    // Skips the lookup in the common case where nothing was saved since the reload.
    if (!m_savedRows.empty()) {
        auto saved = m_savedRows.find(row);
        if (saved != m_savedRows.end()) {
            auto it = saved->second.constFind(column);
            if (it != saved->second.constEnd())
                return &it.value();
        }
    }
    return nullptr;
}

QString CustomerGridModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    if (const QString* o = overrideFor(row, column))
        return *o;
    // A row past the stored ones without an override is blank.
    if (row >= m_query->rowCount())
        return {};
    return storedEditText(row, column); // the stored value, never its masked form
}

QString CustomerGridModel::storedEditText(int row, int column) const
{
    // Text columns give the query's text as it is.
    if (!m_columns[column].numeric)
        return m_query->text(row, column);
    if (m_query->isNull(row, column))
        return QString();
    const QByteArray raw = m_query->rawValue(row, column);
    // The plain number without separators; decimals stay as stored, so editing a cell
    // never rounds its value.
    return m_columns[column].floating ? QString::fromLatin1(raw).trimmed()
                                      : QString::number(raw.toLongLong());
}

// Unlike cellText, ignores the active row's typed values, giving what the row held before this
// edit.
QString CustomerGridModel::readText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const int stored = m_query->rowCount();
    const QHash<int, QString>* saved = nullptr;
    if (row >= stored) {
        const int appended = row - stored;
        // The index past the saved new rows is the row being inserted, which has nothing read or
        // saved.
        if (appended >= m_appendedRows.size())
            return {};
        saved = &m_appendedRows[appended];
    } else if (auto it = m_savedRows.find(row); it != m_savedRows.end()) {
        saved = &it->second;
    }
    if (saved) {
        if (auto it = saved->constFind(column); it != saved->constEnd())
            return it.value();
        // A saved new row has no stored value to fall back on.
        if (row >= stored)
            return {};
    }
    return storedEditText(row, column);
}

QString CustomerGridModel::fieldText(int row, const QString& field) const
{
    const int column = columnOf(field);
    if (column < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found")
                          .arg(m_query ? m_query->name() : QString(), field));
    if (row < 0 || row >= rowCount())
        throw DbError(
            QStringLiteral("%1: row %2 does not exist").arg(m_query->name()).arg(row + 1));
    return cellText(row, column);
}

std::optional<QString> CustomerGridModel::storedForm(int column, const QString& text) const
{
    if (!isNumericColumn(column))
        return text;
    // The form is kept digit for digit; the cell never sees a rounded or reformatted number.
    return CellNumber::plainForm(text, isFloatColumn(column));
}

void CustomerGridModel::setCellText(int row, int column, const QString& text)
{
    if (column < 0 || column >= columnCount())
        throw DbError(QStringLiteral("No column %1 in the list").arg(column + 1));
    // A refused text throws before the row goes into editing, so the active row is left as it was.
    const std::optional<QString> value = storedForm(column, text);
    if (!value)
        throw DbError(refusedText(column, text));
    if (!beginEdit(row))
        throw DbError(QStringLiteral("The list is saving another row"));
    m_pending.insert(column, *value);
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

QVariant CustomerGridModel::displayText(const ColumnView& c, const QString& text) const
{
    // Masking applies before the numeric formatting, so a masked column is never formatted as a
    // number.
    if (c.masked)
        return residentnumber::mask(text);
    if (!c.numeric || text.trimmed().isEmpty())
        return text;
    bool ok = false;
    if (c.floating) {
        const double v = text.trimmed().toDouble(&ok);
        // Text that does not parse is shown as typed rather than blanked.
        return ok ? formatThousands(v) : text;
    }
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? formatThousands(v) : text;
}

QVariant CustomerGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const ColumnView& c = m_columns[index.column()];
    // With nothing active or saved, overrideFor is skipped and every cell comes straight from the
    // query.
    const bool entry =
        m_state != RowState::Browsing || !m_savedRows.empty() || !m_appendedRows.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        if (entry) {
            if (const QString* o = overrideFor(index.row(), index.column()))
                return displayText(c, *o);
            if (index.row() >= m_query->rowCount())
                return QString();
        }
        if (m_query->isNull(index.row(), index.column()))
            return QString();
        if (c.masked)
            return residentnumber::mask(m_query->text(index.row(), index.column()));
        if (!c.numeric)
            return m_query->text(index.row(), index.column());
        const QByteArray raw = m_query->rawValue(index.row(), index.column());
        // Raw bytes are parsed here directly, without storedEditText.
        return c.floating ? formatThousands(raw.toDouble()) : formatThousands(raw.toLongLong());
    }
    case Qt::EditRole: {
        if (entry) {
            if (const QString* o = overrideFor(index.row(), index.column()))
                return *o;
            if (index.row() >= m_query->rowCount())
                return QString();
        }
        // The editor of a masked cell starts from the masked form too; typing a new
        // number replaces it, leaving it as it is keeps the stored one (setData).
        if (c.masked)
            return residentnumber::mask(storedEditText(index.row(), index.column()));
        return storedEditText(index.row(), index.column());
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case Qt::FontRole:
        return m_cellFont;
    case Qt::ForegroundRole:
        return gridstyle::cellText();
    case Qt::BackgroundRole:
        return gridstyle::cellBackground();
    default:
        return {};
    }
}

bool CustomerGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Called by the cell editor; a refused value leaves the cell as it was.
    if (role != Qt::EditRole || !index.isValid() || !isEditable())
        return false;
    const std::optional<QString> text = storedForm(index.column(), value.toString());
    if (!text)
        return false;
    // Compared with the cell's current text, typed or saved values included.
    const QString current = cellText(index.row(), index.column());
    // Committing the same value does not put the row into editing.
    if (*text == current)
        return true;
    // A masked cell committed as shown is unchanged, not a new value.
    if (m_columns[index.column()].masked && !overrideFor(index.row(), index.column()) &&
        *text == residentnumber::mask(current))
        return true;
    // Another row is active; the editor's value is refused and the cell keeps its old text.
    if (!beginEdit(index.row()))
        return false;
    m_pending.insert(index.column(), *text);
    emit dataChanged(index, index);
    return true;
}

QVariant CustomerGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole)
            return {};
        // The row indicator marks the row being entered.
        if (m_state == RowState::Inserting && section == m_activeRow)
            return QStringLiteral("*");
        // Other rows get an empty indicator.
        return QString();
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_columns[section].title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole:
        return m_titleFont;
    case Qt::ForegroundRole:
        return gridstyle::titleText();
    case Qt::BackgroundRole:
        return gridstyle::titleBackground();
    default:
        return {};
    }
}

Qt::ItemFlags CustomerGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Cells are editable only while both cell editing and row editing are on.
    if (isEditable())
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace orvel
