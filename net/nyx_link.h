#pragma once
// The base of every native object of the multiplayer client: it ties the
// object to the script object that currently stands for it.
class CIBaseClassImpl;

class CNyxLink {
public:
    // Called with the dying object once its own clean-up has run, so that the
    // script layer can detach the wrapper. Only `wrapper` may be read there.
    using DestroyHook = void (*)(CNyxLink* dying);

    CNyxLink() = default;
    CNyxLink(const CNyxLink&) = delete;
    CNyxLink& operator=(const CNyxLink&) = delete;
    virtual ~CNyxLink() {
        if (destroyHook) destroyHook(this);
    }

    CIBaseClassImpl* wrapper = nullptr;
    DestroyHook destroyHook = nullptr;
};
