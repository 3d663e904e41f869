#pragma once

#include "ui/Dialogs.h"
#include "ui/Unit1.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Builds the real window the way start-up does, in a scratch temporary directory, and records
// every box it shows instead of waiting for a click.
struct FormFixture {
    QTemporaryDir tmp;
    QList<dialogs::Box> boxes;
    std::function<void(const dialogs::Box &)> onBox; // runs while a box is "open"
    bool confirmAnswer = true;
    QStringList questions;
    TForm1 *form = nullptr;

    explicit FormFixture(bool create = true)
    {
        qputenv("TMPDIR", tmp.path().toUtf8());
        dialogs::SetApplicationTitle(QStringLiteral("QuelorinKelvaro"));
        dialogs::hooks().show = [this](const dialogs::Box &b) {
            boxes.append(b);
            if (onBox)
                onBox(b);
        };
        dialogs::hooks().confirm = [this](const QString &q) {
            questions.append(q);
            return confirmAnswer;
        };
        if (create)
            start();
    }
    ~FormFixture() { stop(); }

    void start()
    {
        form = new TForm1;
        dialogs::Guarded([this] { form->FormCreate(); });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void stop()
    {
        if (!form)
            return;
        form->close();
        delete form;
        form = nullptr;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &b : boxes)
            t.append(b.text);
        return t;
    }
};
