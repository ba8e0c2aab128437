// Connection points: how an object's clients connect event sinks (advise, unadvise) and how the object
// reaches them when it fires an event.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/enumerator.h"
#include "platform/com/unknown.h"

namespace ferro::platform::com {

class IConnectionPoint;

// One connection as IEnumConnections hands it out: the sink (with a reference the receiver releases) and
// the cookie that names the connection.
struct CONNECTDATA {
  IUnknown* pUnk = nullptr;
  std::uint32_t dwCookie = 0;
};

// The enumerators of connection points and of connections (each delivered item carries a reference).
class IEnumConnectionPoints : public IEnumOf<IEnumConnectionPoints, IConnectionPoint*> {
 public:
  static constexpr Iid iid = guid("{B196B285-BAB4-101A-B69C-00AA00341D07}");

 protected:
  ~IEnumConnectionPoints() = default;
};

class IEnumConnections : public IEnumOf<IEnumConnections, CONNECTDATA> {
 public:
  static constexpr Iid iid = guid("{B196B287-BAB4-101A-B69C-00AA00341D07}");

 protected:
  ~IEnumConnections() = default;
};

class IConnectionPointContainer : public IUnknown {
 public:
  static constexpr Iid iid = guid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
  // An enumerator over the object's connection points (a snapshot; each point delivered with a reference).
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) = 0;
  // The connection point for the events interface `riid`: S_OK with one reference, else
  // CONNECT_E_NOCONNECTION with null.
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

class IConnectionPoint : public IUnknown {
 public:
  static constexpr Iid iid = guid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT GetConnectionInterface(Iid* out) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
  // Connects a sink, which must answer the events interface; the cookie names the connection.
  virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
  // An enumerator over the live connections (a snapshot), in cookie order.
  virtual HRESULT EnumConnections(IEnumConnections** out) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IPropertyNotifySink : public IUnknown {
 public:
  static constexpr Iid iid = guid("{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");
  virtual HRESULT OnChanged(DISPID id) = 0;
  virtual HRESULT OnRequestEdit(DISPID id) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};

// One connection point, a member of the object that offers it (its IUnknown operations go to that
// object). Cookies are small numbers (slot + 1), never pointers; a slot freed by Unadvise is reused.
class ConnectionPoint final : public IConnectionPoint {
 public:
  // `container` is the owning object (not referenced). `eventsIid` is the events interface a sink must
  // answer.
  ConnectionPoint(IConnectionPointContainer* container, const Iid& eventsIid)
      : container_(container), iid_(eventsIid) {}
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;
  ~ConnectionPoint() { disconnectAll(); }

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return container_->AddRef(); }
  ULONG Release() override { return container_->Release(); }

  // E_POINTER for a null out-pointer.
  HRESULT GetConnectionInterface(Iid* out) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
  // E_POINTER for a null sink or cookie; CONNECT_E_CANNOTCONNECT when the sink lacks the events interface.
  HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
  // CONNECT_E_NOCONNECTION for a cookie that names no live connection.
  HRESULT Unadvise(std::uint32_t cookie) override;
  // E_POINTER for a null out-pointer; E_OUTOFMEMORY when the snapshot cannot be made.
  HRESULT EnumConnections(IEnumConnections** out) override;

  const Iid& eventsIid() const { return iid_; }
  // The connected sinks (as the events interface) in slot order, each with a reference of its own, so a
  // sink that disconnects while an event is fired is still safe to call.
  std::vector<ComPtr<IUnknown>> sinks() const;
  // The same for an events interface that derives from IDispatch.
  std::vector<ComPtr<IDispatch>> dispatchSinks() const;
  std::size_t connectionCount() const;
  // Drops every connection (the owner does this when it goes away).
  void disconnectAll();

 private:
  IConnectionPointContainer* container_;
  Iid iid_;
  std::vector<IUnknown*> slots_;  // one reference each; null slots are free
};

// FindConnectionPoint over an object's connection points.
HRESULT findConnectionPoint(std::initializer_list<ConnectionPoint*> points, REFIID riid, IConnectionPoint** out);
// EnumConnectionPoints over an object's connection points, in the order given.
HRESULT enumConnectionPoints(std::initializer_list<ConnectionPoint*> points, IEnumConnectionPoints** out);

}  // namespace ferro::platform::com
