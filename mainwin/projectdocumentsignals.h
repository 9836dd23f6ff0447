// The project document's changes as Qt signals, for the window and the
// dialogs to connect to.
#pragma once

#include <QObject>

#include "mainwin/model/projectdocument.h"

class ProjectDocumentSignals : public QObject {
    Q_OBJECT
public:
    // Becomes the document's listener until it goes.
    explicit ProjectDocumentSignals(ProjectDocument& document, QObject* parent = nullptr);
    ~ProjectDocumentSignals() override;

signals:
    void jobReplaced();
    void fileStateChanged();
    void unitChanged();
    void reportChanged();
    void tablesChanged();
    void bandsChanged();

private:
    ProjectDocument& document_;
};
