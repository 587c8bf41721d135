# make bench: builds the program, the stand-in and the benchmark helpers in
# $(BUILD) and prints the table of the seven figures with their goals.
# BENCH_RUNS (pairs of timed runs, default 5), BENCH_DIR (work directory),
# BENCH_FIGURES, BENCH_QUICK and the sizes of figure 5 pass through to
# bench/run_bench.sh.
BENCH_TARGETS = zundral zundral_shell make_bbs bench_floor bench_timer bench_noop_shell bench_noop_c bench_alternate bench_record_shell bench_describe_tail

.PHONY: bench

bench:
	@$(SETUP) ship
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(BENCH_TARGETS)
	@bash bench/run_bench.sh $(BUILD)
