#include "app/StartUp.h"

#include "app/Application.h"
#include "ui/StyleLoader.h"
#include "ui/Unit1.h"

int StartUp(Application &app)
{
    try {
        app.Initialize();
        TrySetStyle(QStringLiteral("Tablet Light"), true);
        app.SetTitle(QStringLiteral("QuelorinKelvaro"));
        app.CreateForm(Form1);
        return app.Run();
    } catch (const std::exception &e) {
        ReportFatal(QString::fromUtf8(e.what()));
        return 1;
    }
}
