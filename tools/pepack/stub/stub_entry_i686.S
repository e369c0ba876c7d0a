/* The i686 entry points of the stub: they find the stub's address (call and pop),
   and call the C code in stub_main.c (cdecl); both entries are stdcall. */
#include "stub_layout.h"

    .text
    .globl _stub_start
/* Offset 0: the image's entry point, DllMain-shaped (module, reason, reserved). */
_stub_start:
    call 1f
1:  popl %eax
    subl $(1b - _stub_start), %eax
    pushl 4(%esp)                   /* the module handle */
    pushl %eax
    call _StubPrepareEntry
    addl $8, %esp
    cmpl $1, %eax
    jbe 2f
    jmp *%eax                       /* the original entry point, same arguments */
2:  ret $12                         /* 0: refuse the attach; 1: accept it */

    .org PEPACK_STUB_MARK_OFFSET, 0xCC
    .ascii "PPKS"
    .short PEPACK_STUB_MACHINE_I386, 0

    .org PEPACK_TLS_CALLBACK_OFFSET, 0xCC
/* The TLS callback (module, reason, reserved). */
_stub_tls_callback:
    call 1f
1:  popl %eax
    subl $(1b - _stub_start), %eax
    pushl 12(%esp)                  /* reserved */
    pushl 12(%esp)                  /* reason */
    pushl 12(%esp)                  /* module */
    pushl %eax
    call _StubTlsCallback
    addl $16, %esp
    ret $12
