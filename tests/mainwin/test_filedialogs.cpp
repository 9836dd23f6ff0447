#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "mainwin/filedialogs.h"
#include "support/fifo_swap.h"
#include "support/program_fixture.h"

namespace {

class FileDialogs : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    QString path(const char* name) const { return folder.path() + "/" + name; }
    void put(const char* name, qint64 bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    // Every file dialog of the program, each as `use` gets it; the dialogs
    // built for one choice are caught while they are shown.
    void forEachDialog(const std::function<void(QFileDialog*)>& use)
    {
        f->BuildFileDialogs();
        use(f->OpenDialog1);
        use(f->SaveDialog1);
        TestForms().exportDxf->BuildSaveDialog();
        use(TestForms().exportDxf->SaveDialog1);
        const std::vector<std::function<void()>> shownForAChoice = {
            [] { TestForms().importExcel->ChooseWorkbookFile(); },
            [] { TestForms().settings->BitBtn1Click(); },
        };
        for (const auto& choose : shownForAChoice) {
            bool caught = false;
            QTimer::singleShot(0, f, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                caught = true;
                use(dialog);
                dialog->reject();
            });
            choose();
            EXPECT_TRUE(caught);
        }
    }

    QTemporaryDir folder;
};

// A listed file swapped for a FIFO: asking a dialog's icon provider for its
// type or icon must never open it (an open waits for a writer that never
// comes, and the window with it). Qt's own provider reads a file's first
// bytes for its type.
TEST_F(FileDialogs, NoDialogOpensAListedFileForItsTypeOrIcon)
{
    FifoSwap swap(folder.path().toStdString(), "job.bvr", std::string(64, 'x'));
    int dialogs = 0;
    forEachDialog([&](QFileDialog* dialog) {
        ++dialogs;
        QAbstractFileIconProvider* provider = dialog->iconProvider();
        ASSERT_NE(provider, nullptr) << dialog->objectName().toStdString();
        const int held = swap.HeldRuns(200, [&] {
            const QFileInfo listed(QString::fromStdString(swap.path()));
            provider->type(listed);
            provider->icon(listed);
        });
        EXPECT_EQ(held, 0) << dialog->objectName().toStdString();
    });
    EXPECT_EQ(dialogs, 5);
    // The type still comes from the name.
    EXPECT_FALSE(NonOpeningIconProvider()->type(QFileInfo(folder.path() + "/parts.xml")).isEmpty());
}

// The size, type and date columns show their texts whole, the name column
// taking what is left of the list, with no room to spare beside them.
TEST_F(FileDialogs, ColumnsShowTheirTextsWhole)
{
    put("Kuhinja Petrovic.bvr", 48 * 1024 + 17);
    put("Ormar.tlv", 999);
    put("parts.xml", 3 * 1024 * 1024 + 5);
    forEachDialog([&](QFileDialog* dialog) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->setNameFilters({"Brenvik (*.bvr)", "All (*)"});
        dialog->selectNameFilter("All (*)");
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder.path());
        dialog->setViewMode(QFileDialog::Detail);
        dialog->resize(860, 520);
        const bool wasShown = dialog->isVisible();
        if (!wasShown)
            dialog->show();
        auto* view = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        const QModelIndex root = view->rootIndex();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(root) >= 3; }));
        QCoreApplication::processEvents();
        const QFontMetrics fm(view->font());
        const QHeaderView* header = view->header();
        for (int column = 1; column <= 3; ++column) {
            int widest = fm.horizontalAdvance(view->model()->headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                widest = std::max(widest, fm.horizontalAdvance(view->model()->index(row, column, root).data().toString()));
            // The text and the cell's margins on both sides.
            EXPECT_GE(header->sectionSize(column), widest + 8) << "column " << column;
        }
        int sum = 0;
        for (int column = 0; column < header->count(); ++column)
            sum += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
        EXPECT_GE(sum, view->viewport()->width() - 2);
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        if (!wasShown)
            dialog->hide();
    });
}

}  // namespace
