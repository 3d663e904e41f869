#pragma once

#include <QHeaderView>
#include <QTableView>

class AdoQuery;
class DataSource;

// The indicator column: marks the current row; a press moves the current row and does nothing else.
class IndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit IndicatorHeader(QWidget *parent = nullptr);
    // Fixed width: measuring every row's mark on each move is wasted work.
    QSize sizeHint() const override { return QSize(16, defaultSectionSize()); }
signals:
    void rowPressed(int row);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// The title row. It measures titles in the regular face: the default bold measure would load a
// bold CJK face that is never drawn.
class ColumnHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ColumnHeader(QWidget *parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

// The data-aware list: edits in place, and adds and deletes rows by keyboard the way a database
// grid does. The query owns the current record: a click or key asks the query to move, and the
// highlight follows wherever the query then is.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);
    ~DbGrid() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    bool editing() const { return state() == EditingState; } // the in-place editor is open
    // Saves the open cell editor's text into its row and closes it; the row is posted when the
    // record moves. A text the data layer refuses is reported in a box and the editor closes.
    void commitEditor();
    // Rows are sized to the font, but never so tall that fewer than `rows` fit the list's height.
    void setRowsShown(int rows);
    // Puts the current cell on the current record's row, on a shown column.
    void followCurrentRecord();
    // Every column shown, each at its field's default width, as a new listing lays them out.
    void showDefaultColumns();
    // The list's own layout: key and text hidden, the name `nameWidth` pixels wide, the current
    // cell on the name.
    void applyColumnLayout(int nameWidth);
    // From now on each wheel event over any part of the list, a cell editor included, moves the
    // current record by one row: toward the user the next one. Installed once.
    void installWheelNavigation();

signals:
    // Left button released over a data cell, unless the press opened the editor of the current cell.
    void cellClick();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    bool GridWindowProc(QObject *target, QEvent *event);
    AdoQuery *query() const;
    void followRecord(int row);
    void rebuildColumns();
    void sizeRowsToFont();
    int defaultColumnWidth(int column) const;

    DataSource *m_source = nullptr;
    QObject *m_wheelFilter = nullptr;
    int m_rowsShown = 0;
    bool m_syncing = false;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    bool m_pressOnCurrent = false;
};
