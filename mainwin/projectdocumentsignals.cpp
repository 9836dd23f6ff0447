/*
 * Turns the changes the document reports to its listener into Qt signals, one signal for each kind
 * of change.
 */
#include "mainwin/projectdocumentsignals.h"

ProjectDocumentSignals::ProjectDocumentSignals(ProjectDocument& document, QObject* parent)
    : QObject(parent), document_(document)
{
    document_.SetListener([this](DocumentChange change) {
        switch (change) {
        case DocumentChange::JobReplaced: emit jobReplaced(); break;
        case DocumentChange::FileState: emit fileStateChanged(); break;
        case DocumentChange::Unit: emit unitChanged(); break;
        case DocumentChange::Report: emit reportChanged(); break;
        case DocumentChange::Tables: emit tablesChanged(); break;
        case DocumentChange::Bands: emit bandsChanged(); break;
        }
    });
}

// The listener holds `this`, so it is taken out before the object goes; the document must outlive
// this object.
ProjectDocumentSignals::~ProjectDocumentSignals() { document_.SetListener({}); }
