// The capture of a previewed job, a written-item observer: every placed item becomes a record
// of the item store, its style a row of the style table (one row per distinct style).
#pragma once

#include "engine/JobState.h"
#include "engine/RecordedReport.h"
#include "engine/WrittenItemObserver.h"

namespace qdx {

class ItemCapture final : public WrittenItemObserver {
public:
    // follower hears when the style of the recorded items changes (the trace writes it down).
    ItemCapture(RecordedReport& report, JobState& job, WrittenItemObserver& follower)
        : report_(report), job_(job), follower_(follower)
    {
    }

    // Raises EInOutError when the store cannot take the record: a lost item would leave the
    // report silently incomplete.
    void ItemPlaced(const WrittenItem& item, const TQDXPrintFont& style, int band) override;

private:
    RecordedReport& report_;
    JobState& job_;
    WrittenItemObserver& follower_;
    TQDXPrintItem record_;
};

}  // namespace qdx
