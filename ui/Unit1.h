#pragma once

#include <QMap>
#include <QRect>
#include <QVariantList>
#include <QWidget>

#include <memory>

class AdoConnection;
class AdoQuery;
class ClickLabel;
class DataSource;
class DbGrid;
class KeywordEdit;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class ReadingZoom;
namespace Ui {
class TForm1;
}

// The one window. Its controls come from the Designer form Unit1.ui; control and handler names
// follow the window's layout.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Creation sequence, run once after every control exists and before the window is shown.
    void FormCreate();

    // The text of a multi-line box as it holds it: lines joined with CR LF, every other
    // character (no-break spaces, Unicode separators) as it is.
    static QString MemoText(const QPlainTextEdit *memo);
    // The zoom of the layout on this screen (1 unless the scaled window would not fit; Scaling.h).
    double zoom() const { return m_zoom; }
    QString StatusText() const; // panel 0

    // Handlers, named after their control and event.
    void FormClose();
    void Button_CloseClick();
    void Button_RefreshClick();
    void Button_SearchClick();
    void searchkeywordClick();
    void searchkeywordDblClick();
    void DBGrid1CellClick();
    void Button_CopyClick();
    void Button_WebClick();
    void Image1Click();
    void Label3Click();
    void Button_UpdataClick();

    ClickLabel *Image1;
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QGroupBox *GroupBox1;
    QLabel *Label7;
    DbGrid *DBGrid1;
    QPushButton *Button_Copy;
    QPushButton *Button_Refresh;
    QPushButton *Button_Search;
    KeywordEdit *searchkeyword;
    QPlainTextEdit *Memo_Info;
    QWidget *TabSheet2;
    QGroupBox *GroupBox2;
    QLabel *Label1;
    QLabel *Label2;
    ClickLabel *Label3;
    QLabel *Image2;
    QLineEdit *Edit_SoftVer;
    QPlainTextEdit *Memo1;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel0;
    QLabel *StatusPanel1;
    QPushButton *Button_Close;
    QPushButton *Button_Updata;
    QPushButton *Button_Web;
    AdoConnection *ADOConnection1;
    AdoQuery *ADOQuery1;
    DataSource *DataSource1;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // Wheel events of the list, its cell editor included; everything else keeps the list's own handling.
    bool GridWindowProc(QObject *target, QEvent *event);
    void installGridWindowProc();

    enum class ColumnLayout { Keep, Apply };
    // Close, replace the statement, open and (unless kept for now) lay out the columns again.
    void reopenQuery(const QString &statement, const QVariantList &parameters, ColumnLayout layout);
    void applyColumnLayout();
    void setStatus(const QString &text);
    void showDetails(const QString &text);
    void highlightMatches();
    void openLink(const QString &host);
    void buildLayout();
    void applyFonts();
    void applyZoom(double zoom);
    void placeLabels();
    void fitToScreen(bool onlyIfOutside);
    void bindEvents();
    void bindKeys();

    std::unique_ptr<Ui::TForm1> ui;
    QObject *m_gridFilter = nullptr;
    ReadingZoom *m_reading = nullptr;
    QString m_matchedKeyword; // the keyword whose matches the pane marks; empty: none
    QMap<QWidget *, QRect> m_designGeometry;
    double m_zoom = 1.0;
    bool m_centred = false;
};

// The main window, set before its construction begins.
extern TForm1 *Form1;
