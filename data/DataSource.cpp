#include "data/DataSource.h"

#include "data/AdoComponents.h"

DataSource::DataSource(AdoQuery *dataSet, QObject *parent) : QAbstractTableModel(parent), m_query(dataSet)
{
    connect(m_query, &AdoQuery::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_query, &AdoQuery::reset, this, [this] {
        m_marked = m_query->RecNo();
        endResetModel();
    });
    connect(m_query, &AdoQuery::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // An open result always shows at least one row: the blank row of an empty result turns
    // into the first new record and back, without a row being added or taken away.
    connect(m_query, &AdoQuery::rowAboutToBeInserted, this, [this](int row) {
        if (m_query->rowCount() > 0)
            beginInsertRows(QModelIndex(), row, row);
    });
    connect(m_query, &AdoQuery::rowInserted, this, [this](int row) {
        if (m_query->rowCount() > 1)
            endInsertRows();
        else
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(m_query, &AdoQuery::rowAboutToBeRemoved, this, [this](int row) {
        if (m_query->rowCount() > 1)
            beginRemoveRows(QModelIndex(), row, row);
    });
    connect(m_query, &AdoQuery::rowRemoved, this, [this](int) {
        if (m_query->rowCount() > 0)
            endRemoveRows();
        else
            emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    });
    auto remark = [this] {
        const int old = m_marked;
        m_marked = m_query->RecNo();
        if (old >= 0 && old < rowCount())
            emit headerDataChanged(Qt::Vertical, old, old);
        if (m_marked >= 0 && m_marked < rowCount())
            emit headerDataChanged(Qt::Vertical, m_marked, m_marked);
    };
    connect(m_query, &AdoQuery::currentChanged, this, remark);
    connect(m_query, &AdoQuery::stateChanged, this, remark);
}

int DataSource::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_query->Active())
        return 0;
    return qMax(1, m_query->rowCount());
}

int DataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_query->FieldCount();
}

QVariant DataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QVariant v = m_query->value(index.row(), index.column());
    return v.isNull() ? QVariant(QString()) : v;
}

bool DataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (index.row() != m_query->RecNo() && m_query->rowCount() > 0)
        m_query->SetRecNo(index.row());
    m_query->SetFieldValue(index.column(), value);
    return true;
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_query->FieldName(section);
    // The indicator column: the current row's mark, by the record's state.
    if (section != m_query->RecNo() && !(section == 0 && m_query->rowCount() == 0))
        return QString();
    switch (m_query->state()) {
    case AdoQuery::State::Edit:
        return QStringLiteral("I");
    case AdoQuery::State::Insert:
        return QStringLiteral("*");
    default:
        return QString(QChar(0x25B6));
    }
}

Qt::ItemFlags DataSource::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
