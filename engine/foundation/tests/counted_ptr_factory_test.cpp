/*
 * Exercises counted_ptr and Factory with small local types. The pointer tests give each Tracked
 * object the address of a local counter that its destructor raises, so the count tells whether and
 * how often objects died. The counter stands outside the inner block because the pointers must be
 * gone before it is read for the last time. The factory tests create Products by UTF-16 key and
 * tell them apart by id().
 */
#include "engine/foundation/counted_ptr.h"
#include "engine/foundation/factory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zmprf {
namespace {

struct Tracked {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    // Virtual for two reasons: a Derived may be destroyed through a Tracked pointer, and
    // dynamic_pointer_cast needs a polymorphic type.
    virtual ~Tracked() { ++*deaths_; }
    int* deaths_;
};
struct Derived : Tracked {
    using Tracked::Tracked;
};

TEST(CountedPtr, LastShareDeletesTheObjectOnce) {
    int deaths = 0;
    {
        counted_ptr<Tracked> a(new Tracked(&deaths));
        EXPECT_EQ(a.use_count(), 1);
        counted_ptr<Tracked> b(a);
        counted_ptr<Tracked> c;
        c = b;
        EXPECT_EQ(a.use_count(), 3);
        c = c;  // self-assignment changes nothing
        EXPECT_EQ(a.use_count(), 3);
        // Gives up b's share alone: the count goes from 3 to 2, and the object lives on through a
        // and c.
        b.release();
        EXPECT_EQ(b.get(), nullptr);
        EXPECT_EQ(a.use_count(), 2);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(CountedPtr, EmptyPointersShareNothing) {
    // A null object gets no count at all, so the copy reports 0 rather than 2.
    counted_ptr<Tracked> empty(static_cast<Tracked*>(nullptr));
    counted_ptr<Tracked> copy(empty);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.use_count(), 0);
    EXPECT_EQ(copy.get(), nullptr);
}

TEST(CountedPtr, DerivedConvertsAndCastsBack) {
    int deaths = 0;
    {
        counted_ptr<Derived> d(new Derived(&deaths));
        counted_ptr<Tracked> base = d;
        EXPECT_EQ(d.use_count(), 2);
        counted_ptr<Derived> back = base.dynamic_pointer_cast<Derived>();
        EXPECT_EQ(back.get(), d.get());
        EXPECT_EQ(d.use_count(), 3);
        // A plain Tracked is no Derived, so the cast below yields an empty pointer. This object is
        // also the second death counted after the block.
        counted_ptr<Tracked> other(new Tracked(&deaths));
        EXPECT_FALSE(other.dynamic_pointer_cast<Derived>());
    }
    EXPECT_EQ(deaths, 2);
}

struct Product {
    virtual ~Product() = default;
    virtual int id() const = 0;
};
struct One : Product {
    int id() const override { return 1; }
};
struct Two : Product {
    int id() const override { return 2; }
};
Product* makeOne() { return new One; }
Product* makeTwo() { return new Two; }

class TestFactory : public Factory<Product, std::u16string> {
public:
    // During construction a virtual call stops at the class being built, so this runs
    // TestFactory's own override. A class derived from it would not get its override called here.
    TestFactory() { registerCreators(); }

protected:
    void registerCreators() override { registerCreator(u"one", &makeOne); }
};

TEST(CountedPtr, MadeInOneBlockLivesUntilTheLastShareOfAnyType) {
    int deaths = 0;
    {
        counted_ptr<Derived> made = make_counted<Derived>(&deaths);
        EXPECT_EQ(made.use_count(), 1);
        counted_ptr<Tracked> base(made);
        made.release();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(base.use_count(), 1);
        counted_ptr<Derived> back = base.dynamic_pointer_cast<Derived>();
        EXPECT_EQ(back.get(), base.get());
        EXPECT_EQ(base.use_count(), 2);
        // back still holds a share, so the object must survive this and die at the end of the
        // block.
        base.reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

struct Throwing {
    explicit Throwing(int) { throw std::runtime_error("refused"); }
};

TEST(CountedPtr, MadeObjectWhoseConstructorThrowsLeavesNothing) {
    EXPECT_THROW(make_counted<Throwing>(1), std::runtime_error);
}

TEST(Factory, RegistersOnceAndCreatesByKey) {
    TestFactory f;
    // The constructor has already registered this key, so the call returns false and id() below is
    // 1, not 2.
    EXPECT_FALSE(f.registerCreator(u"one", &makeTwo));  // the first creator stays
    EXPECT_TRUE(f.registerCreator(u"two", &makeTwo));
    counted_ptr<Product> one(f.create(u"one"));
    counted_ptr<Product> two(f.create(u"two"));
    EXPECT_EQ(one->id(), 1);
    EXPECT_EQ(two->id(), 2);
}

TEST(Factory, UnknownKeyThrowsUnknownType) {
    TestFactory f;
    try {
        f.create(u"three");
        FAIL() << "no exception";
    } catch (const ExceptionFactoryError<std::u16string, Product>::Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown Type");
    }
}

}  // namespace
}  // namespace zmprf
