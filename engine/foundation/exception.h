// The engine's exceptions: zmprf::Exception and one subclass per dictionary engine plus FilePathException.
// Each turns its raw code into a result code (result_codes.h) and its dictionary key into a
// dictionary-file identifier.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <string>

namespace zmprf {

class Exception : public std::exception {
public:
    // function: qualified name of the raising operation, e.g. "zmprf::ProofCommandManager::getCommand".
    // The message is stored when it is not empty.
    Exception(const char* function, int32_t code, const std::u16string& message);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override = default;

    const char* what() const noexcept override;
    virtual int getKind() const;       // 0 base, 1 morphological, 2 co-occurrence, 3 longest match,
                                       // 4 rule match, 5 file path (the spell check answers 0)
    virtual int getErrorCode() const;  // the result code for the facade
    virtual int getErrorId() const;    // the dictionary-file identifier

    int32_t getCode() const { return code_; }
    uintptr_t getSite() const { return site_; }  // code address that raised it; for the log only
    const char* getFunction() const { return function_.c_str(); }
    const char* getTypeName() const { return typeName_; }
    const std::deque<std::u16string>& getMessages() const { return messages_; }
    // The latest message, or the empty string.
    std::u16string latestMessage() const { return messages_.empty() ? std::u16string() : messages_.back(); }
    void addMessage(const std::u16string& message) { messages_.push_back(message); }

protected:
    void setTypeName(const char* name) { typeName_ = name; }
    void setSite(uintptr_t site) { site_ = site; }

private:
    int32_t code_;
    uintptr_t site_;
    std::string function_;
    const char* typeName_;
    std::deque<std::u16string> messages_;
};

// Base of the exceptions that name a dictionary key (or, for FilePathException, the setting whose path
// failed).
class KeyedException : public Exception {
public:
    KeyedException(const char* function, int32_t code, const std::u16string& message, const std::u16string& keyName);
    const std::u16string& getKeyName() const { return keyName_; }

private:
    std::u16string keyName_;
};

// The code of a MorphException for an analyser whose own dictionary (IPADIC) cannot be loaded.
inline constexpr int32_t kAnalyserDictionaryUnloadable = 16;
// The codes of a MorphException and a KyokiDicException for a run whose system dictionary has no path: a file
// the run needs is not set (result 12), as for the rule dictionaries, never an internal error.
inline constexpr int32_t kMorphSystemDictionaryNotSet = 26;
inline constexpr int32_t kKyokiSystemDictionaryNotSet = 20;

class MorphException : public KeyedException {
public:
    MorphException(const char* function, int32_t code, const std::u16string& message,
                   const std::u16string& keyName = {});
    int getKind() const override;
    int getErrorCode() const override;
    int getErrorId() const override;
};

class KyokiDicException : public KeyedException {
public:
    KyokiDicException(const char* function, int32_t code, const std::u16string& message,
                      const std::u16string& keyName = {});
    int getKind() const override;
    int getErrorCode() const override;
    int getErrorId() const override;
};

class LongestMatchException : public KeyedException {
public:
    LongestMatchException(const char* function, int32_t code, const std::u16string& message,
                          const std::u16string& keyName = {});
    int getKind() const override;
    int getErrorCode() const override;
    int getErrorId() const override;
};

class RuleMatchException : public KeyedException {
public:
    RuleMatchException(const char* function, int32_t code, const std::u16string& message,
                       const std::u16string& keyName = {});
    int getKind() const override;
    int getErrorCode() const override;
    int getErrorId() const override;
};

class SpellCheckException : public KeyedException {
public:
    SpellCheckException(const char* function, int32_t code, const std::u16string& message,
                        const std::u16string& keyName = {});
    // getKind stays 0, as the base.
    int getErrorCode() const override;
    int getErrorId() const override;
};

class FilePathException : public KeyedException {
public:
    // code: a result code (toFilePathErrorCode gives it from a path check).
    FilePathException(const char* function, int32_t code, const std::u16string& message,
                      const std::u16string& keyName = {});
    int getKind() const override;
    int getErrorCode() const override;  // the raw code itself
    int getErrorId() const override;
};

}  // namespace zmprf
