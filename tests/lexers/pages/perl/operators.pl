#!/usr/bin/perl
use strict;
use warnings;

# Defined-or after variables, subscripts and calls: never a pattern.
my $limit = $ARGV[0] // 10;
my $name = $opt{name} // $ENV{USER} // 'nobody';
$count //= 0;
my $first = shift(@queue) // die "empty queue\n";
my $ratio = $total / $count;
my @parts = split //, $word;
my @fields = split /,\s*/, $line;

# Keywords used as method names stay names; a division follows them.
my $pages = $this->last / 10;
my $left = $iter->next - 1;
my $avg = $self->length / $self->count;
my $now = time / 60;

# Shifts and globs.
my $mask = 1<<index($flags, 'x');
$bits = $bits << 2;
local *" = \$sep;
local $" = ', ';
*STDOUT = *LOG;
my $product = $a *"2";
printf "%d items\n", scalar(@list) if @list > 0x1f;
