# Warnings and floating-point rules for every target.
add_compile_options(-Wall -Wextra -Wshadow -ffp-contract=off -fno-fast-math)
