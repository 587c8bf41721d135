// bench_noop_shell: a shell that does nothing, so that a run measures only
// the cost of the program that starts it.
int main() { return 0; }
