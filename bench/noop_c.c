/* bench_noop_c: a static C program that does nothing, the cheapest program
   a start can run; the floor of figure 7. */
int main(void) { return 0; }
