// Mesa's software renderer leaves memory behind from every OpenGL context it makes, in JIT code
// that no leak suppression can name. Under AddressSanitizer the tests of this program check memory
// errors, not leaks (the editor's own leaks are checked by the other editor tests). The sanitizer
// runtime asks this hook at exit; an environment setting cannot override it.
extern "C" __attribute__ ((visibility ("default"))) int __lsan_is_turned_off()
{
    return 1;
}
