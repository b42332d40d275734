/* Calls a standard-call function with a prepared argument area and reports
   how many bytes of arguments the callee removed, so that a test can check
   each export's stack contract. The stack at the call can be given a chosen
   misalignment, since Visual Basic callers keep it only 4-byte aligned.

   uint32_t tw_call_counted(const void *fn, const uint32_t *args,
                            uint32_t words, uint32_t misalign,
                            uint32_t *eax_out, double *st0_out);   (cdecl)

   args[0] is the first argument (lowest address at the call). When st0_out
   is not null the function returns a double, which is popped off the x87
   stack into *st0_out. Returns (stack pointer after the call) minus (stack
   pointer at the call), which is the argument bytes the callee removed. */

    .text
    .globl _tw_call_counted
_tw_call_counted:
    pushl %ebp
    movl  %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl  %esp, %edi            /* restored at the end */

    movl  16(%ebp), %ecx        /* words */
    leal  0(,%ecx,4), %eax      /* bytes of arguments */
    movl  %esp, %edx            /* stack pointer at the call: */
    subl  %eax, %edx
    subl  $32, %edx
    andl  $-16, %edx            /*   16-byte aligned, */
    addl  20(%ebp), %edx        /*   plus the misalignment asked for */
    leal  (%edx,%eax), %esp

    movl  12(%ebp), %esi        /* push args[words-1] first, args[0] last */
1:  testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%esi,%ecx,4)
    jmp   1b

2:  movl  %esp, %ebx            /* callee-saved */
    call  *8(%ebp)
    movl  24(%ebp), %ecx
    movl  %eax, (%ecx)
    movl  28(%ebp), %ecx
    testl %ecx, %ecx
    jz    3f
    fstpl (%ecx)
3:  movl  %esp, %eax
    subl  %ebx, %eax

    movl  %edi, %esp
    popl  %edi
    popl  %esi
    popl  %ebx
    popl  %ebp
    ret
