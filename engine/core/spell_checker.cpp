#include "engine/core/spell_checker.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/dictionary_service.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_element.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/text/paragraph_manager.h"

namespace zmprf {

// The check ahead: a thread walks the text's paragraphs as the command's runner will (its own paragraph
// manager over a copy of the text, set up alike) and checks each one; the command takes them in order.
class SpellCheckerImpl::Ahead {
public:
    // What the thread found for one paragraph: the paragraph (compared when it is taken), each round's
    // finding, and the exception that ended its check.
    struct Checked {
        std::u16string paragraph;
        std::vector<counted_ptr<ProofElementImpl>> rounds;
        std::exception_ptr error;
    };

    Ahead(SpellCheckEngine& spell, const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
          const OptionMap& options, int32_t maxLength)
        : spell_(spell), text_(text), separators_(separators, separators + separatorCount), options_(options),
          maxLength_(maxLength) {
        thread_ = std::thread([this] { walk(); });
    }

    ~Ahead() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }

    // The next paragraph's check, waiting for it while the thread is on it; false when the thread ended
    // without one more (the text's end, a failure of the paragraph split, an engine that cannot check ahead).
    bool take(Checked& checked) {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_ = true;
        ready_.wait(lock, [this] { return !queue_.empty() || ended_; });
        waiting_ = false;
        if (queue_.empty()) return false;
        checked = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }

private:
    void walk() {
        try {
            LogicalParagraphManager paragraphs;
            paragraphs.setOptions(options_);
            paragraphs.setText(text_, static_cast<uint32_t>(maxLength_));
            paragraphs.setSeparators(separators_.data(), static_cast<uint32_t>(separators_.size()));
            while (!stop_.load(std::memory_order_relaxed)) {
                Checked checked;
                bool atSeparator = false;
                if (paragraphs.nextParagraph(checked.paragraph, atSeparator) != ParagraphManager::kDelivered) break;
                bool checkedAhead = false;
                try {
                    checkedAhead = spell_.collectRounds(checked.paragraph, checked.rounds, stop_);
                } catch (...) {
                    checked.error = std::current_exception();
                    checkedAhead = true;
                }
                if (!checkedAhead) break;
                const bool failed = checked.error != nullptr;
                publish(std::move(checked));
                if (failed) break;
            }
        } catch (...) {
            // The split failed here: the command's own split meets the same and the paragraphs left are
            // checked as it reaches them.
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        if (waiting_) ready_.notify_one();
    }

    void publish(Checked&& checked) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(checked));
        if (waiting_) ready_.notify_one();
    }

    SpellCheckEngine& spell_;
    const std::u16string text_;
    const std::vector<uint32_t> separators_;
    const OptionMap options_;
    const int32_t maxLength_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Checked> queue_;
    bool waiting_ = false;
    bool ended_ = false;
    std::thread thread_;  // last: started once everything it reads is set
};

SpellCheckerImpl::SpellCheckerImpl() = default;

SpellCheckerImpl::~SpellCheckerImpl() { release(); }

void SpellCheckerImpl::configure(ProofCommand& command, const OptionMap& options) {
    if (integerOptionOr(options, u"スペルチェック（マスター）") != 1) return;
    release();
    DictionaryEngine* engine = command.getDictionary(kSpellCheckEngineName);
    auto* spell = dynamic_cast<SpellCheckEngine*>(engine);
    if (spell == nullptr) {
        if (engine != nullptr) engine->release();
        throw Exception(kSpellEngineHolderFunction, 1,
                        formatString(u"辞書エンジン(%S)へのキャスト失敗", kSpellEngineTypeName));
    }
    engine_ = engine;
    spell_ = spell;
    spell_->analyzeStart(options);
}

void SpellCheckerImpl::release() {
    stopAhead();
    DictionaryEngine* engine = engine_;
    engine_ = nullptr;
    spell_ = nullptr;
    if (engine != nullptr) engine->release();
}

void SpellCheckerImpl::checkAhead(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                                  const OptionMap& options, int32_t maxLength) {
    stopAhead();
    if (spell_ == nullptr || text.size() < kAheadMinUnits) return;
    try {
        ahead_ = std::make_unique<Ahead>(*spell_, text, separators, separatorCount, options, maxLength);
    } catch (const std::system_error&) {
        // No thread to be had: the paragraphs are checked as the command reaches them.
    }
}

void SpellCheckerImpl::stopAhead() { ahead_.reset(); }

bool SpellCheckerImpl::check(const std::u16string& paragraph, EventManager& events) {
    if (spell_ == nullptr) return false;
    if (ahead_) {
        Ahead::Checked checked;
        if (ahead_->take(checked) && checked.paragraph == paragraph) {
            // The calls analyze would have made: each finding reported and a cancellation poll after each
            // round; a failure comes where the check met it, unless a poll ended the check before.
            bool reported = false;
            for (const counted_ptr<ProofElementImpl>& finding : checked.rounds) {
                if (finding) {
                    events.notifyElement(finding);
                    reported = true;
                }
                if (events.checkCancel()) return reported;
            }
            if (checked.error) {
                stopAhead();
                std::rethrow_exception(checked.error);
            }
            return reported;
        }
        stopAhead();  // not the paragraph the thread checked: this one and the rest as the command reaches them
    }
    return spell_->analyze(paragraph, &events);
}

}  // namespace zmprf
