// A command's finding list with its limit, the result view clients read it through, and the paragraph
// ordering the collectors apply before findings join the list.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core_support.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_element.h"

namespace zmprf {

inline constexpr uint32_t kNoFindingLimit = 0xFFFFFFFF;

// The findings a command keeps, in the order they were kept.
struct ProofElementManager {
    std::vector<counted_ptr<ProofElementImpl>> elements;
    // The largest number of findings kept; kNoFindingLimit for none.
    uint32_t limit = kNoFindingLimit;
    // Set when a finding was dropped because of the limit.
    bool limitReached = false;

    // Empty list, flag clear, the given limit.
    void reset(uint32_t newLimit) {
        elements.clear();
        limitReached = false;
        limit = newLimit;
    }
};

// A finding list as clients read it.
class ProofreadResult : public Resultable {
public:
    virtual uint32_t count() const = 0;
    // Not owning; null for an index at or past count or an empty handle there.
    virtual ProofElementImpl* at(uint32_t index) const = 0;
};

// A view of a command's finding list.
class ProofreadResultImpl : public ProofreadResult {
public:
    explicit ProofreadResultImpl(const ProofElementManager* list) : list_(list) {}
    uint32_t count() const override { return list_ != nullptr ? static_cast<uint32_t>(list_->elements.size()) : 0; }
    ProofElementImpl* at(uint32_t index) const override {
        if (list_ == nullptr || index >= list_->elements.size()) return nullptr;
        return list_->elements[index].get();
    }

private:
    const ProofElementManager* list_;
};

// Orders findings by start, the longer first at an equal start; findings equal in both keep their order.
void sortFindings(std::vector<counted_ptr<ProofElementImpl>>& findings);

// Appends findings (already sorted) to the list up to its limit; the rest are dropped and limitReached is
// set. Returns how many were taken.
size_t appendFindings(ProofElementManager& list, const std::vector<counted_ptr<ProofElementImpl>>& findings);

}  // namespace zmprf
