// The little COM the window needs over the WebView2 SDK's headers with MinGW: the identifiers of
// the handler interfaces it implements (the SDK ships them only as a Microsoft library; a COM
// interface's identifier never changes, and the build checks these against the SDK's header),
// one owning pointer, and one handler class for every callback.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <WebView2.h>  // the SDK's header, fetched by the build

#include <atomic>
#include <functional>
#include <type_traits>
#include <utility>

namespace okavix::fenetre::webview2 {

// IID-CHECK: the build compares each "name guid" line below with WebView2.h.
// ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler 4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d
// ICoreWebView2CreateCoreWebView2ControllerCompletedHandler 6c4819f3-c9b7-4260-8127-c9f5bde7f68c
// ICoreWebView2WebResourceRequestedEventHandler ab00b74c-15f1-4646-80e8-e76341d25d71
// ICoreWebView2WebMessageReceivedEventHandler 57213f19-00e6-49fa-8e07-898ea01ecbd2
// ICoreWebView2NavigationStartingEventHandler 9adbe429-f36d-432b-9ddc-f8881fbd76e3
// ICoreWebView2NewWindowRequestedEventHandler d4c185fe-c81c-4989-97af-2d3fa7ab5651
// ICoreWebView2ProcessFailedEventHandler 79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1
inline constexpr IID kIidEnvironnementCree{0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
inline constexpr IID kIidControleurCree{0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
inline constexpr IID kIidRequeteRessource{0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
inline constexpr IID kIidMessageRecu{0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
inline constexpr IID kIidNavigation{0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
inline constexpr IID kIidNouvelleFenetre{0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
inline constexpr IID kIidProcessusEchoue{0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};

/** One reference to a COM object, released with the holder. */
template <typename T>
class RefCom {
 public:
  RefCom() = default;
  RefCom(const RefCom&) = delete;
  RefCom& operator=(const RefCom&) = delete;
  RefCom(RefCom&& autre) noexcept : p_(std::exchange(autre.p_, nullptr)) {}
  RefCom& operator=(RefCom&& autre) noexcept {
    if (this != &autre) {
      liberer();
      p_ = std::exchange(autre.p_, nullptr);
    }
    return *this;
  }
  ~RefCom() { liberer(); }

  /** Adds a reference of our own to an object someone else owns. */
  static RefCom partager(T* p) {
    RefCom r;
    r.p_ = p;
    if (p != nullptr) p->AddRef();
    return r;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  /** Where a call that hands out a new reference writes it. */
  T** sortie() {
    liberer();
    return &p_;
  }
  void liberer() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

/** A COM handler calling a function: made with one reference, which the caller hands over. */
template <typename Interface, typename... Arguments>
class Gestionnaire final : public Interface {
 public:
  Gestionnaire(const IID& iid, std::function<HRESULT(Arguments...)> fonction)
      : iid_(iid), fonction_(std::move(fonction)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID demande, void** objet) override {
    if (objet == nullptr) return E_POINTER;
    if (IsEqualIID(demande, IID_IUnknown) || IsEqualIID(demande, iid_)) {
      *objet = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *objet = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG reste = --references_;
    if (reste == 0) delete this;
    return reste;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override { return fonction_(arguments...); }

 private:
  IID iid_;
  std::function<HRESULT(Arguments...)> fonction_;
  std::atomic<ULONG> references_{1};
};

/** A handler of the given interface, owned by the returned pointer (the web view takes its own reference). */
template <typename Interface, typename... Arguments>
RefCom<Interface> gestionnaire(const IID& iid, std::type_identity_t<std::function<HRESULT(Arguments...)>> fonction) {
  RefCom<Interface> r;
  *r.sortie() = new Gestionnaire<Interface, Arguments...>(iid, std::move(fonction));
  return r;
}

}  // namespace okavix::fenetre::webview2
