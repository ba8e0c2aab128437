// The user-dictionary and spelling-dictionary utility objects as far as the proofreading object needs them:
// creatable, held by the proofreading object with a link back to it, answering late-bound calls by name.
// The user-dictionary utility owns its user-dictionary engine (engine/userdic, ZmProofDicUT) for its whole
// life; the operations that drive it for clients are not built yet, so every call still answers E_NOTIMPL
// with an error object whose text says so. Their dual interfaces are not offered until they are implemented,
// so no client can call into an empty function table.
#pragma once

#include "engine/com/interfaces.h"
#include "engine/com/module.h"
#include "engine/userdic/user_dic_engine.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

namespace zmprf::com {

class CProofread;

template <class Traits>
class DictionaryUtilityStub : public IDispatch,
                              public ferro::platform::com::ISupportErrorInfo,
                              public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid) {
        using namespace ferro::platform::com;
        return interfaceMap(iid, entry<IDispatch>(this), entry<ISupportErrorInfo>(this));
    }

    HRESULT GetTypeInfoCount(std::uint32_t* count) override;
    HRESULT GetTypeInfo(std::uint32_t index, ferro::platform::com::LCID,
                        ferro::platform::com::ITypeInfo** info) override;
    HRESULT GetIDsOfNames(ferro::platform::com::REFIID, char16_t** names, std::uint32_t count,
                          ferro::platform::com::LCID, ferro::platform::com::DISPID* ids) override;
    HRESULT Invoke(ferro::platform::com::DISPID id, ferro::platform::com::REFIID, ferro::platform::com::LCID,
                   std::uint16_t flags, ferro::platform::com::DISPPARAMS* params, ferro::platform::com::VARIANT* result,
                   ferro::platform::com::EXCEPINFO* exception, std::uint32_t* argError) override;
    HRESULT InterfaceSupportsErrorInfo(ferro::platform::com::REFIID riid) override;

    // The non-owning link to the proofreading object that holds this utility; null when unowned.
    void setOwner(CProofread* owner) { owner_ = owner; }
    CProofread* owner() const { return owner_; }

    // The utility's own dictionary engine.
    typename Traits::Engine& engine() { return engine_; }

private:
    CProofread* owner_ = nullptr;
    typename Traits::Engine engine_;
};

// The spelling utility's engine follows with the dictionary components.
struct NoDictionaryEngine {};

struct UserDictionaryTraits {
    static constexpr const Iid& defaultIid = IID_IZmUserDicUtil5T2;
    static constexpr const Iid& errorIid = IID_IZmUserDicUtil5T;
    static constexpr const Iid& supportIid = IID_IZmUserDicUtil5T2;
    using Engine = ZmProofDicUT;
};
struct SpellDictionaryTraits {
    static constexpr const Iid& defaultIid = IID_IZmSpellDicUtil5T;
    static constexpr const Iid& errorIid = IID_IZmSpellDicUtil5T;
    static constexpr const Iid& supportIid = IID_IZmSpellDicUtil5T;
    using Engine = NoDictionaryEngine;
};

using CUserDicUtil = DictionaryUtilityStub<UserDictionaryTraits>;
using CSpellDicUtil = DictionaryUtilityStub<SpellDictionaryTraits>;

extern template class DictionaryUtilityStub<UserDictionaryTraits>;
extern template class DictionaryUtilityStub<SpellDictionaryTraits>;

}  // namespace zmprf::com
