#include "platform/foundation/object.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using platform::ClassRegistry;
using platform::Object;

namespace {

class ObjAnimal : public Object {
public:
    virtual std::string sound() const = 0;
};

class ObjDog : public ObjAnimal {
public:
    std::string sound() const override { return "woof"; }
};

class ObjPuppy : public ObjDog {
public:
    std::string sound() const override { return "yip"; }
};

class ObjNeedsArgument : public Object {
public:
    explicit ObjNeedsArgument(int) {}
};

class ObjUnregistered : public ObjDog {};

CV_REGISTER_CLASS(ObjAnimal, "ObjAnimal", "NSObject");
CV_REGISTER_CLASS(ObjPuppy, "ObjPuppy", "ObjDog");   // registered before its superclass on purpose
CV_REGISTER_CLASS(ObjDog, "ObjDog", "ObjAnimal");
CV_REGISTER_CLASS(ObjNeedsArgument, "ObjNeedsArgument", "NSObject");

TEST(ObjectTest, NamesComeFromTheRegistry) {
    EXPECT_EQ(ObjPuppy().className(), "ObjPuppy");
    EXPECT_EQ(ObjDog().className(), "ObjDog");
    EXPECT_EQ(Object().className(), "NSObject");
    EXPECT_EQ(ObjUnregistered().className(), "NSObject");
    const ObjAnimal& asBase = ObjPuppy();
    EXPECT_EQ(asBase.className(), "ObjPuppy") << "the dynamic type decides";
}

TEST(ObjectTest, KindFollowsRegisteredSuperclasses) {
    const ObjPuppy puppy;
    for (const char* name : {"ObjPuppy", "ObjDog", "ObjAnimal", "NSObject"}) EXPECT_TRUE(puppy.isKindOf(name)) << name;
    EXPECT_FALSE(ObjDog().isKindOf("ObjPuppy"));
    EXPECT_FALSE(puppy.isKindOf("ObjNeedsArgument"));

    auto& registry = ClassRegistry::instance();
    EXPECT_EQ(registry.superclassOf("ObjPuppy"), "ObjDog");
    EXPECT_EQ(registry.superclassOf("NSObject"), "");
    EXPECT_EQ(registry.superclassOf("NoSuchClass"), "");
    EXPECT_EQ(registry.lineage("ObjPuppy"), (std::vector<std::string>{"ObjPuppy", "ObjDog", "ObjAnimal", "NSObject"}));
    EXPECT_TRUE(registry.isSubclass("ObjDog", "ObjAnimal"));
    EXPECT_FALSE(registry.isSubclass("ObjAnimal", "ObjDog"));
}

TEST(ObjectTest, CreatesByName) {
    auto& registry = ClassRegistry::instance();
    auto dog = std::dynamic_pointer_cast<ObjAnimal>(registry.create("ObjPuppy"));
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->sound(), "yip");
    EXPECT_EQ(dog->className(), "ObjPuppy");

    // Known but not creatable: abstract, or without a default constructor.
    for (const char* name : {"ObjAnimal", "ObjNeedsArgument"}) {
        EXPECT_TRUE(registry.contains(name)) << name;
        EXPECT_FALSE(registry.canCreate(name)) << name;
        EXPECT_EQ(registry.create(name), nullptr) << name;
    }
    EXPECT_FALSE(registry.contains("NoSuchClass"));
    EXPECT_EQ(registry.create("NoSuchClass"), nullptr);
}

TEST(ObjectTest, RegistrationAtRunTimeIsSafeAlongsideLookups) {
    class ObjLate0 : public Object {};
    class ObjLate1 : public Object {};
    class ObjLate2 : public Object {};
    class ObjLate3 : public Object {};
    auto& registry = ClassRegistry::instance();
    // Once per process, so that repeated runs of the test do not register twice.
    auto once = [&registry]<class T>(T*, const char* name, const char* superclass) {
        if (!registry.contains(name)) registry.add<T>(name, superclass);
    };
    std::vector<std::thread> threads;
    threads.emplace_back([&] { once(static_cast<ObjLate0*>(nullptr), "ObjLate0", "ObjDog"); });
    threads.emplace_back([&] { once(static_cast<ObjLate1*>(nullptr), "ObjLate1", "ObjDog"); });
    threads.emplace_back([&] { once(static_cast<ObjLate2*>(nullptr), "ObjLate2", "ObjLate1"); });
    threads.emplace_back([&] { once(static_cast<ObjLate3*>(nullptr), "ObjLate3", "ObjLate2"); });
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) EXPECT_EQ(ObjPuppy().className(), "ObjPuppy");
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ObjLate3().className(), "ObjLate3");
    EXPECT_TRUE(ObjLate3().isKindOf("ObjAnimal"));
    EXPECT_TRUE(registry.create("ObjLate0"));
}

}  // namespace
