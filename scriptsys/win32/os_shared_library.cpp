#include "scriptsys/os_shared_library.h"

#include <windows.h>

// The call routines, one per architecture. Each keeps the caller's stack
// pointer in its frame pointer across the call and restores it from there,
// whatever the called function removed from the stack.
#if defined(__i386__)
// Copies the block to a 16-byte aligned stack, first value lowest, and calls.
extern "C" int32_t TwCallStackBlock(void* function, const void* block, uint32_t size) __asm__("tw_call_stack_block");
__asm__(R"(
    .text
    .globl tw_call_stack_block
tw_call_stack_block:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl 16(%ebp), %ecx
    movl 12(%ebp), %esi
    movl 8(%ebp), %eax
    movl %esp, %edx
    subl %ecx, %edx
    andl $-16, %edx
    movl %edx, %esp
    movl %edx, %edi
    cld
    rep movsb
    call *%eax
    leal -12(%ebp), %esp
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    ret
)");
#elif defined(__x86_64__)
// The first four slots go to RCX, RDX, R8, R9 and to XMM0 to XMM3 (the
// callee reads the one its parameter's type names), the rest to the stack
// above the 32 bytes of home space; count is at least 4.
extern "C" int64_t TwCallRegisterSlots(void* function, const uint64_t* slots, uint64_t count) __asm__(
    "tw_call_register_slots");
__asm__(R"(
    .text
    .globl tw_call_register_slots
tw_call_register_slots:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rsi
    pushq %rdi
    movq %rcx, %r10
    movq %rdx, %r11
    leaq 15(,%r8,8), %rax
    andq $-16, %rax
    subq %rax, %rsp
    andq $-16, %rsp
    movq %r8, %rcx
    subq $4, %rcx
    jbe 1f
    leaq 32(%r11), %rsi
    leaq 32(%rsp), %rdi
    cld
    rep movsq
1:
    movq 0(%r11), %xmm0
    movq 8(%r11), %xmm1
    movq 16(%r11), %xmm2
    movq 24(%r11), %xmm3
    movq 0(%r11), %rcx
    movq 8(%r11), %rdx
    movq 16(%r11), %r8
    movq 24(%r11), %r9
    call *%r10
    leaq -16(%rbp), %rsp
    popq %rdi
    popq %rsi
    popq %rbp
    ret
)");
#else
#error "no call routine for this architecture"
#endif

OsLibrary OsLoadSharedLibrary(const char* path) {
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path);
    SetErrorMode(previous);
    return module;
}

void OsFreeSharedLibrary(OsLibrary library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

void* OsFindExport(OsLibrary library, const char* name) {
    return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)) : nullptr;
}

int32_t OsCallExport(void* function, const std::vector<CCallValue>& values) {
#if defined(__i386__)
    const std::vector<uint8_t> block = StackBlockOf(values);
    return TwCallStackBlock(function, block.data(), static_cast<uint32_t>(block.size()));
#else
    const std::vector<uint64_t> slots = RegisterSlotsOf(values);
    return static_cast<int32_t>(TwCallRegisterSlots(function, slots.data(), slots.size()));
#endif
}
