// Name-to-creator factory with an error policy; used for commands, dictionary engines and check rules.
#pragma once

#include <exception>
#include <map>

namespace zmprf {

// Error policy of Factory: an unknown key raises Exception ("Unknown Type"), a std::exception and not an
// engine exception.
template <class Key, class Product>
struct ExceptionFactoryError {
    class Exception : public std::exception {
    public:
        const char* what() const noexcept override { return "Unknown Type"; }
    };
    static Product* onUnknownType(const Key&) { throw Exception(); }
};

template <class Product, class Key, class Creator = Product* (*)(),
          class ErrorPolicy = ExceptionFactoryError<Key, Product>>
class Factory {
public:
    virtual ~Factory() = default;

    // Inserts the pair when the key is new; false and no change when the key is already registered.
    bool registerCreator(const Key& key, Creator creator) { return creators_.emplace(key, creator).second; }

    // Inserts the pair or replaces the creator a key already has (a composition root choosing the product).
    void replaceCreator(const Key& key, Creator creator) { creators_[key] = creator; }

    bool contains(const Key& key) const { return creators_.count(key) != 0; }

    // A new object the caller owns; an unknown key goes to the error policy.
    Product* create(const Key& key) const {
        auto it = creators_.find(key);
        if (it == creators_.end()) return ErrorPolicy::onUnknownType(key);
        return it->second();
    }

protected:
    Factory() = default;
    // Fills the map; concrete factories call it from their constructor or on first use.
    virtual void registerCreators() = 0;

private:
    std::map<Key, Creator> creators_;
};

}  // namespace zmprf
