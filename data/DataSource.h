#pragma once

#include <QAbstractTableModel>

class AdoQuery;

// Feeds the list from the query: one column per result field, titled with its name; an open
// result without rows still shows one blank row, as the grid always has a row to type into.
class DataSource : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSource(AdoQuery *dataSet, QObject *parent = nullptr);
    AdoQuery *DataSet() const { return m_query; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    AdoQuery *m_query;
    int m_marked = -1; // row whose indicator is drawn
};
