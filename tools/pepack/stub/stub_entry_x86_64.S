/* The x86-64 entry points of the stub: they find the stub's address, save the
   loader's arguments and call the C code in stub_main.c (Microsoft x64 convention). */
#include "stub_layout.h"

    .text
    .globl stub_start
/* Offset 0: the image's entry point, DllMain-shaped (module, reason, reserved). */
stub_start:
    pushq %rcx
    pushq %rdx
    pushq %r8
    subq $32, %rsp
    movq %rcx, %rdx                 /* the module handle */
    leaq stub_start(%rip), %rcx
    call StubPrepareEntry
    addq $32, %rsp
    popq %r8
    popq %rdx
    popq %rcx
    cmpq $1, %rax
    jbe 1f
    jmp *%rax                       /* the original entry point, same arguments */
1:  ret                             /* 0: refuse the attach; 1: accept it */

    .org PEPACK_STUB_MARK_OFFSET, 0xCC
    .ascii "PPKS"
    .short PEPACK_STUB_MACHINE_AMD64, 0

    .org PEPACK_TLS_CALLBACK_OFFSET, 0xCC
/* The TLS callback (module, reason, reserved). */
stub_tls_callback:
    subq $40, %rsp
    movq %r8, %r9
    movl %edx, %r8d
    movq %rcx, %rdx
    leaq stub_start(%rip), %rcx
    call StubTlsCallback
    addq $40, %rsp
    ret
