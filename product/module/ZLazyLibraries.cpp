// The functions of ZLazyLibraryList.h defined in the module, so that the
// module links none of those libraries (it is linked with --as-needed) and
// a host's dlopen maps only what processing needs; a library is opened
// the first time one of its functions is called.
//
// Each function is a jump through a slot of its own. A slot first points
// at the function's resolver stub, which hands the slot to the common
// resolver: every argument register saved, the library opened and each
// of its slots set to its function (under one lock, once per library),
// the registers restored and the call continued into the function found,
// with the caller's arguments and return address as they were. Later
// calls cost one indirect jump. The jump forwards any signature, variadic
// functions included (the vector count in al is kept).
//
// Calls that reach a library first come from the user-interface, file
// and set-up sides (a display opened, a font, picture or file read, an
// FFT planned before any block runs it), never first from the audio
// thread.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

enum Library {
#define Z_LAZY_LIBRARY(id, file, optional) id,
#define Z_LAZY_FUNCTION(library, name)
#include "product/module/ZLazyLibraryList.h"
#undef Z_LAZY_LIBRARY
#undef Z_LAZY_FUNCTION
  kLibraryCount
};

struct LibraryRow {
  const char* file;
  bool optional;
};

constexpr LibraryRow kLibraries[] = {
#define Z_LAZY_LIBRARY(id, file, optional) {file, optional},
#define Z_LAZY_FUNCTION(library, name)
#include "product/module/ZLazyLibraryList.h"
#undef Z_LAZY_LIBRARY
#undef Z_LAZY_FUNCTION
};

}  // namespace

// The slots and the stubs, in assembly: a slot per function in the data
// section, its first value the function's resolver stub.
#define Z_LAZY_LIBRARY(id, file, optional)
#define Z_LAZY_FUNCTION(library, name)                  \
  asm(".text\n"                                         \
      ".globl " #name "\n"                              \
      ".hidden " #name "\n"                             \
      ".type " #name ", @function\n" #name              \
      ":\n"                                             \
      "  jmp *zlazy_slot_" #name "(%rip)\n"             \
      ".size " #name ", . - " #name "\n"                \
      "zlazy_first_" #name ":\n"                        \
      "  lea zlazy_slot_" #name "(%rip), %r11\n"        \
      "  jmp zlazy_resolve_and_call\n"                  \
      ".data\n"                                         \
      ".balign 8\n"                                     \
      ".globl zlazy_slot_" #name "\n"                   \
      ".hidden zlazy_slot_" #name "\n"                  \
      "zlazy_slot_" #name ":\n"                         \
      "  .quad zlazy_first_" #name "\n"                 \
      ".text\n");
#include "product/module/ZLazyLibraryList.h"
#undef Z_LAZY_LIBRARY
#undef Z_LAZY_FUNCTION

#define Z_LAZY_LIBRARY(id, file, optional)
#define Z_LAZY_FUNCTION(library, name) extern "C" void* zlazy_slot_##name;
#include "product/module/ZLazyLibraryList.h"
#undef Z_LAZY_LIBRARY
#undef Z_LAZY_FUNCTION

namespace {

struct FunctionRow {
  Library library;
  const char* name;
  void** slot;
};

const FunctionRow kFunctions[] = {
#define Z_LAZY_LIBRARY(id, file, optional)
#define Z_LAZY_FUNCTION(library, name) {library, #name, &zlazy_slot_##name},
#include "product/module/ZLazyLibraryList.h"
#undef Z_LAZY_LIBRARY
#undef Z_LAZY_FUNCTION
};

// What a function of a missing optional library does: returns zero.
extern "C" long ZLazyMissingFunction() { return 0; }

std::mutex& ResolveLock() {
  static std::mutex lock;
  return lock;
}

bool gOpened[kLibraryCount] = {};

// Opens the library and sets every slot of it (the lock is held).
void Open(Library library) {
  if (gOpened[library]) return;
  const LibraryRow& row = kLibraries[library];
  void* handle = dlopen(row.file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && !row.optional) {
    const char* reason = dlerror();
    std::fprintf(stderr, "Solmerion: cannot open %s, which this needs: %s\n", row.file,
                 reason != nullptr ? reason : "unknown error");
    std::abort();
  }
  for (const FunctionRow& function : kFunctions) {
    if (function.library != library) continue;
    void* address = handle != nullptr ? dlsym(handle, function.name) : nullptr;
    if (address == nullptr && !row.optional) {
      std::fprintf(stderr, "Solmerion: %s has no %s\n", row.file, function.name);
      std::abort();
    }
    __atomic_store_n(function.slot, address != nullptr ? address : reinterpret_cast<void*>(&ZLazyMissingFunction),
                     __ATOMIC_RELEASE);
  }
  gOpened[library] = true;
}

}  // namespace

// The function a slot now points at, its library opened first.
extern "C" void* ZLazyResolve(void** slot) {
  const std::lock_guard<std::mutex> guard(ResolveLock());
  for (const FunctionRow& function : kFunctions)
    if (function.slot == slot) {
      Open(function.library);
      break;
    }
  return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
}

// The common resolver: r11 holds the slot. The stack is 16-byte aligned
// for the call (the return address and seven registers, 64 bytes, then
// 128 for eight vector registers); the caller's stack arguments stay
// where they were.
asm(".text\n"
    ".hidden zlazy_resolve_and_call\n"
    "zlazy_resolve_and_call:\n"
    "  push %rdi\n"
    "  push %rsi\n"
    "  push %rdx\n"
    "  push %rcx\n"
    "  push %r8\n"
    "  push %r9\n"
    "  push %rax\n"
    "  sub $128, %rsp\n"
    "  movdqu %xmm0, 0(%rsp)\n"
    "  movdqu %xmm1, 16(%rsp)\n"
    "  movdqu %xmm2, 32(%rsp)\n"
    "  movdqu %xmm3, 48(%rsp)\n"
    "  movdqu %xmm4, 64(%rsp)\n"
    "  movdqu %xmm5, 80(%rsp)\n"
    "  movdqu %xmm6, 96(%rsp)\n"
    "  movdqu %xmm7, 112(%rsp)\n"
    "  mov %r11, %rdi\n"
    "  call ZLazyResolve\n"
    "  mov %rax, %r11\n"
    "  movdqu 0(%rsp), %xmm0\n"
    "  movdqu 16(%rsp), %xmm1\n"
    "  movdqu 32(%rsp), %xmm2\n"
    "  movdqu 48(%rsp), %xmm3\n"
    "  movdqu 64(%rsp), %xmm4\n"
    "  movdqu 80(%rsp), %xmm5\n"
    "  movdqu 96(%rsp), %xmm6\n"
    "  movdqu 112(%rsp), %xmm7\n"
    "  add $128, %rsp\n"
    "  pop %rax\n"
    "  pop %r9\n"
    "  pop %r8\n"
    "  pop %rcx\n"
    "  pop %rdx\n"
    "  pop %rsi\n"
    "  pop %rdi\n"
    "  jmp *%r11\n");
