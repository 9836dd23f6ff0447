/*
 * Sets up Qt's own file dialog so that listing a folder reads no file contents, and keeps its
 * detail columns as wide as their texts. PrepareFileDialog attaches the shared icon provider and a
 * ColumnSizer. From then on the dialog's Show event and its model's changes both lead to
 * SizeColumns, which measures texts and sets the widths. ChooseFileToOpen runs one such dialog
 * modally and returns the chosen path.
 */
#include "mainwin/filedialogs.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <initializer_list>

namespace {

class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot() || info.isDir())
            return QFileIconProvider::type(info);  // a word, nothing read
        // Given a name as text and MatchExtension, the database goes by the name alone, so the
        // file need not exist: plan.txt gives text/plain.
        const QMimeType mime = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase mimes_;
};

// The widest of the texts, with room for the cell's margins.
int WidthFor(const QFontMetrics& fm, std::initializer_list<QString> texts)
{
    int widest = 0;
    for (const QString& t : texts)
        widest = std::max(widest, fm.horizontalAdvance(t));
    return widest + 2 * fm.horizontalAdvance(' ') + 12;
}

void SizeColumns(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QTreeView*>("treeView");
    if (!view)
        return;
    QHeaderView* header = view->header();
    const QFontMetrics fm(view->font());
    const QLocale locale = QLocale::system();
    // As the dialog's model writes them: the longest a size, a type and a
    // date of this locale come to.
    const qint64 kib = 1024;
    // Each sample is one byte short of 1023 units, which puts four digits before the decimals:
    // 1023 * 1024 - 1 = 1047551 bytes reads as about 1023 KiB. The 64-bit kib keeps the largest
    // product from overflowing.
    const int size = WidthFor(fm, {header->model()->headerData(1, Qt::Horizontal).toString(),
                                   locale.formattedDataSize(1023 * kib - 1), locale.formattedDataSize(1023 * kib * kib - 1),
                                   locale.formattedDataSize(1023 * kib * kib * kib - 1)});
    QStringList types = {header->model()->headerData(2, Qt::Horizontal).toString(),
                         NonOpeningIconProvider()->type(QFileInfo(QDir::homePath()))};
    // A filter such as "Texts (*.txt *.csv)" yields .txt and .csv; the names x.txt and x.csv serve
    // only to ask for the type.
    static const QRegularExpression extension(R"(\*(\.[^ ;)]+))");
    for (const QString& filter : dialog->nameFilters())
        for (auto it = extension.globalMatch(filter); it.hasNext();)
            types << NonOpeningIconProvider()->type(QFileInfo(QDir::home(), "x" + it.next().captured(1)));
    // And those of the files listed (the first few thousand: the type
    // comes from the name alone).
    const QModelIndex root = view->rootIndex();
    const int rows = std::min(view->model()->rowCount(root), 5000);
    for (int row = 0; row < rows; ++row)
        types << view->model()->index(row, 2, root).data().toString();
    int type = 0;
    for (const QString& t : types)
        type = std::max(type, WidthFor(fm, {t}));
    // Day, month and hour all have two digits here; twelve hours earlier is 11:58:58, so the
    // morning and evening marks of a 12-hour locale are both measured.
    const QDateTime wide(QDate(2026, 12, 28), QTime(23, 58, 58));
    const int date = WidthFor(fm, {header->model()->headerData(3, Qt::Horizontal).toString(),
                                   locale.toString(wide, QLocale::ShortFormat),
                                   locale.toString(wide.addSecs(-12 * 3600), QLocale::ShortFormat)});
    // A stretched last section would override the width set for the date.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->resizeSection(1, size);
    header->resizeSection(2, type);
    header->resizeSection(3, date);
}

// Sizes the columns as the dialog is shown and whenever what it lists
// changes, once for a burst of changes.
class ColumnSizer : public QObject {
public:
    explicit ColumnSizer(QFileDialog* dialog) : QObject(dialog), dialog_(dialog)
    {
        if (auto* view = dialog->findChild<QTreeView*>("treeView")) {
            // Only the model in place now is watched, so a proxy model has to be set before the
            // sizer is made.
            QAbstractItemModel* model = view->model();
            connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnSizer::later);
            connect(model, &QAbstractItemModel::modelReset, this, &ColumnSizer::later);
            connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnSizer::later);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Show)
            SizeColumns(dialog_);
        return false;
    }

private:
    void later()
    {
        // While the dialog is hidden nothing is queued, as its Show event sizes the columns. Fifty
        // insertions before the event loop runs again set one timer, so they cost one measuring.
        if (pending_ || !dialog_->isVisible())
            return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before measuring, so a change signalled meanwhile can queue another pass.
            pending_ = false;
            SizeColumns(dialog_);
        });
    }

    QFileDialog* dialog_;
    bool pending_ = false;
};

}  // namespace

QAbstractFileIconProvider* NonOpeningIconProvider()
{
    // Made on first use and shared by the dialogs, which do not own it; callers must not delete
    // it.
    static NameOnlyIconProvider provider;
    return &provider;
}

void PrepareFileDialog(QFileDialog* dialog)
{
    // This comes first because it makes Qt build its own widgets, and ColumnSizer looks for the
    // tree view as soon as it is constructed.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(NonOpeningIconProvider());
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->installEventFilter(new ColumnSizer(dialog));
}

QString ChooseFileToOpen(QWidget* parent, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setObjectName("OpenFileDialog");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    PrepareFileDialog(&dialog);
    dialog.resize(860, 520);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
